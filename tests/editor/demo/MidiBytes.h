#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace tavrelin::test
{

using Bytes = std::vector<std::uint8_t>;

// One track chunk's events, written byte by byte: running status, note bytes
// above 127 and cut-off events are as easy to write as good ones.
class TrackBytes
{
public:
    // A delta time and the event's bytes as they stand in the file.
    TrackBytes& event (std::uint32_t delta, std::initializer_list<std::uint8_t> eventBytes)
    {
        deltaTime (delta);
        bytes.insert (bytes.end(), eventBytes);
        return *this;
    }

    TrackBytes& tempo (std::uint32_t delta, std::uint32_t microsecondsPerQuarter)
    {
        return event (delta, { 0xff, 0x51, 0x03, (std::uint8_t) (microsecondsPerQuarter >> 16),
                               (std::uint8_t) (microsecondsPerQuarter >> 8), (std::uint8_t) microsecondsPerQuarter });
    }

    TrackBytes& timeSignature (std::uint32_t delta) { return event (delta, { 0xff, 0x58, 0x04, 3, 3, 24, 8 }); }
    TrackBytes& end (std::uint32_t delta) { return event (delta, { 0xff, 0x2f, 0x00 }); }

    void deltaTime (std::uint32_t value)
    {
        std::uint8_t groups[5];
        int count = 0;
        do
        {
            groups[count++] = (std::uint8_t) (value & 0x7f);
            value >>= 7;
        } while (value != 0);
        while (count > 1)
            bytes.push_back ((std::uint8_t) (groups[--count] | 0x80));
        bytes.push_back (groups[0]);
    }

    Bytes bytes;
};

inline void appendBigEndian (Bytes& out, std::uint32_t value, int count)
{
    while (--count >= 0)
        out.push_back ((std::uint8_t) (value >> (8 * count)));
}

// A whole file: the header chunk, then one track chunk per track. A time
// format with the top bit set is an SMPTE one.
inline Bytes midiFile (int format, std::uint16_t timeFormat, const std::vector<TrackBytes>& tracks)
{
    Bytes out { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    appendBigEndian (out, (std::uint32_t) format, 2);
    appendBigEndian (out, (std::uint32_t) tracks.size(), 2);
    appendBigEndian (out, timeFormat, 2);
    for (const auto& track : tracks)
    {
        out.insert (out.end(), { 'M', 'T', 'r', 'k' });
        appendBigEndian (out, (std::uint32_t) track.bytes.size(), 4);
        out.insert (out.end(), track.bytes.begin(), track.bytes.end());
    }
    return out;
}

inline std::uint16_t smpteTimeFormat (int framesPerSecond, int ticksPerFrame)
{
    return (std::uint16_t) (((256 - framesPerSecond) << 8) | ticksPerFrame);
}

inline juce::File writeBytes (const juce::File& file, const Bytes& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

// A file of the kind a sequencer writes, then damaged: one to three tracks of
// notes (often at equal ticks, some repeated or never released), running
// status, tempo changes and time signatures in any track, controllers,
// system-exclusive and text events; then a few bytes inside the tracks set to
// anything, and sometimes a track cut short. The chunk lengths stay right,
// so most damaged files still read.
inline Bytes randomDamagedMidiFile (std::mt19937& random)
{
    const auto below = [&random] (int n) { return (int) (random() % (std::uint32_t) n); };
    const std::uint16_t timeFormats[] = { 480, 96, 1024, 7, smpteTimeFormat (25, 40), smpteTimeFormat (30, 80),
                                          smpteTimeFormat (24, 4) };

    std::vector<TrackBytes> tracks ((size_t) (1 + below (3)));
    for (auto& track : tracks)
    {
        std::uint8_t status = 0;
        const int events = below (60);
        for (int i = 0; i < events; ++i)
        {
            const std::uint32_t delta = below (3) == 0 ? 0u : (std::uint32_t) below (below (4) == 0 ? 3000 : 40);
            const auto channel = (std::uint8_t) (below (4) == 0 ? below (16) : 0);
            const auto note = (std::uint8_t) (36 + below (6));
            switch (below (10))
            {
                case 0:
                case 1:
                case 2:
                    status = (std::uint8_t) (0x90 | channel);
                    track.event (delta, { status, note, (std::uint8_t) below (128) });
                    break;
                case 3:
                case 4:
                    status = (std::uint8_t) (0x80 | channel);
                    track.event (delta, { status, note, (std::uint8_t) below (128) });
                    break;
                case 5:
                    // Running status, or a lone data pair when none is set.
                    track.event (delta, { note, (std::uint8_t) below (128) });
                    break;
                case 6: track.tempo (delta, 200000u + (std::uint32_t) below (900000)); break;
                case 7: track.timeSignature (delta); break;
                case 8:
                    status = (std::uint8_t) (0xb0 | channel);
                    track.event (delta, { status, (std::uint8_t) below (128), (std::uint8_t) below (128) });
                    break;
                default:
                    if (below (2) == 0)
                        track.event (delta, { 0xf0, 0x03, 0x7e, 0x01, 0xf7 });
                    else
                        track.event (delta, { 0xff, 0x01, 0x02, 'h', 'i' });
                    break;
            }
        }
        track.end ((std::uint32_t) below (100));

        for (int damage = below (4); damage > 0 && ! track.bytes.empty(); --damage)
            track.bytes[(size_t) below ((int) track.bytes.size())] = (std::uint8_t) below (256);
        if (below (6) == 0)
            track.bytes.resize ((size_t) below ((int) track.bytes.size() + 1));
    }
    return midiFile (tracks.size() == 1 ? below (2) : 1, timeFormats[below (7)], tracks);
}

} // namespace tavrelin::test
