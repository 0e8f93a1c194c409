/*
 * Checks that the editor's embedded assets match the committed files and suit the panel and the
 * demo player. Each scripted asset is written again into a temporary folder and compared byte for
 * byte with both the committed file and the compiled-in copy; the font is compared with the
 * system's packaged file. PNG headers are read byte by byte and then decoded. The demo MIDI file
 * is checked for its header, note pairing, spacing and loop end, then played through
 * MidiFilePlayer for one pass at three tempos. Last, each character of the panel's texts must have
 * a glyph other than the missing-glyph shape.
 */
#include "tests/editor/demo/PlayerRig.h"
#include "tests/support/ResourceFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <EditorAssets.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <set>

namespace tavrelin::test
{
namespace
{

// Resolved once, before any test runs; every test reads its scripts and committed files from here.
const juce::File kResources = resourcesFolder();

// Wraps the compiled-in bytes so that MemoryBlock's equality compares them with a file's contents
// by size and bytes.
juce::MemoryBlock embedded (const char* data, int size)
{
    return juce::MemoryBlock (data, (size_t) size);
}

// A generating script, the file it writes, and the compiled-in copy of that file with its length.
struct ScriptAsset
{
    const char* script;
    const char* file;
    const char* data;
    int size;
};

// Catches a committed asset that no longer matches its script (edited by
// hand, or the script changed without a fresh file), and a program that
// compiled in some other file.
TEST (EditorAssets, ScriptsWriteTheCommittedFiles)
{
    const ScriptAsset assets[] = {
        { "make_knob.py", "knob.png", EditorAssets::knob_png, EditorAssets::knob_pngSize },
        { "make_picture_drums.py", "picture_drums.png", EditorAssets::picture_drums_png, EditorAssets::picture_drums_pngSize },
        { "make_rools1_mid.py", "rools1.mid", EditorAssets::rools1_mid, EditorAssets::rools1_midSize },
    };
    // The fresh files are written here, so the committed ones in the resources folder are never
    // overwritten.
    const tavrelin::test::TemporaryFolder temporary;
    const auto& temp = temporary.get();

    for (const auto& asset : assets)
    {
        SCOPED_TRACE (asset.file);
        const auto fresh = temp.getChildFile (asset.file);
        juce::ChildProcess script;
        // Runs the script with the system Python and passes it the path to write to.
        ASSERT_TRUE (script.start (juce::StringArray { TAVRELIN_SYSTEM_PYTHON3,
                                                       kResources.getChildFile (asset.script).getFullPathName(),
                                                       fresh.getFullPathName() }));
        // Reading all output first means the script has ended before its exit code is read; on
        // failure the output is printed with the assertion.
        const auto output = script.readAllProcessOutput();
        ASSERT_EQ (script.getExitCode(), 0u) << output;

        const auto committed = readAll (kResources.getChildFile (asset.file));
        // Requiring a non-empty committed file stops the two comparisons below from passing on two
        // empty blocks.
        ASSERT_GT (committed.getSize(), 0u);
        EXPECT_TRUE (readAll (fresh) == committed);
        EXPECT_TRUE (embedded (asset.data, asset.size) == committed);
    }
    temp.deleteRecursively();
}

// The typeface is the packaged font, unchanged, as its licence asks.
TEST (EditorAssets, FontIsTheUnchangedPackagedFont)
{
    const juce::File packaged ("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf");
    ASSERT_TRUE (packaged.existsAsFile()) << "fonts-dejavu-extra is not installed (run scripts/setup)";
    const auto committed = readAll (kResources.getChildFile ("Quillet.ttf"));
    EXPECT_TRUE (readAll (packaged) == committed);
    EXPECT_TRUE (embedded (EditorAssets::Quillet_ttf, EditorAssets::Quillet_ttfSize) == committed);
    ASSERT_GE (committed.getSize(), 4u);
    // A TrueType file starts with the version 0x00010000, stored big-endian; the size check above
    // makes sure those four bytes exist.
    EXPECT_EQ (juce::ByteOrder::bigEndianInt (committed.getData()), 0x00010000u) << "not a TrueType file";
}

// Catches a picture in another size or pixel format than the panel draws.
TEST (EditorAssets, PicturesHaveTheirSizeAndPixelFormat)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
        juce::uint32 width, height;
        int bitDepth, colourType;
    };
    const Case cases[] = {
        { "knob.png", EditorAssets::knob_png, EditorAssets::knob_pngSize, 480, 480, 8, 6 },
        { "picture_drums.png", EditorAssets::picture_drums_png, EditorAssets::picture_drums_pngSize, 802, 462, 8, 2 },
    };
    // The eight bytes every PNG file starts with.
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* bytes = reinterpret_cast<const juce::uint8*> (c.data);
        // 33 bytes are 8 of signature plus the IHDR chunk: 4 of length, 4 of type, 13 of data and
        // 4 of CRC.
        ASSERT_GE (c.size, 33);
        EXPECT_EQ (std::memcmp (bytes, signature, 8), 0);
        // Bytes 8 to 11 hold the chunk length and 12 to 15 its type. Width and height follow at 16
        // and 20, bit depth at 24 and colour type at 25: 6 is truecolour with alpha, 2 truecolour
        // without.
        EXPECT_EQ (std::string ((const char*) bytes + 12, 4), "IHDR");
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes + 16), c.width);
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes + 20), c.height);
        EXPECT_EQ (bytes[24], c.bitDepth);
        EXPECT_EQ (bytes[25], c.colourType);

        // Decoding shows that the whole file is readable, not only its header.
        const auto image = juce::ImageFileFormat::loadFrom (c.data, (size_t) c.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), (int) c.width);
        EXPECT_EQ (image.getHeight(), (int) c.height);
    }
}

// The demo file as the player needs it: format 0 at 480 ticks per quarter
// with a tempo, notes of the keyboard's range each released explicitly, no
// two note events closer than 25 ms, a redundant last note-off (the one the
// player never sends) and the loop end well after it.
TEST (EditorAssets, DemoFileIsAOneBarGroovePlayableAtEveryTempo)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (EditorAssets::rools1_mid);
    // 14 bytes: "MThd" (4), the header length (4), then format, track count and ticks per quarter
    // as 16-bit big-endian words at 8, 10 and 12.
    ASSERT_GE (EditorAssets::rools1_midSize, 14);
    EXPECT_EQ (std::string ((const char*) bytes, 4), "MThd");
    EXPECT_EQ (juce::ByteOrder::bigEndianShort (bytes + 8), 0) << "format";
    EXPECT_EQ (juce::ByteOrder::bigEndianShort (bytes + 10), 1) << "tracks";
    EXPECT_EQ (juce::ByteOrder::bigEndianShort (bytes + 12), 480) << "ticks per quarter";

    juce::MemoryInputStream stream (EditorAssets::rools1_mid, (size_t) EditorAssets::rools1_midSize, false);
    juce::MidiFile midi;
    ASSERT_TRUE (midi.readFrom (stream, false));
    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);
    EXPECT_GE (tempos.getNumEvents(), 1);
    // From here on, timestamps are in seconds, so 25 ms is 0.025 in the spacing check.
    midi.convertTimestampTicksToSeconds();

    const auto& track = *midi.getTrack (0);
    std::vector<juce::MidiMessage> notes;
    double endOfTrack = -1.0;
    for (const auto* holder : track)
    {
        if (holder->message.isNoteOnOrOff())
            notes.push_back (holder->message);
        if (holder->message.isEndOfTrackMetaEvent())
            endOfTrack = holder->message.getTimeStamp();
    }
    ASSERT_GE (notes.size(), 8u);

    std::set<int> sounding;
    std::set<int> struck;
    // Stops before the last note event, which is checked on its own below. Each event is compared
    // with the next one for spacing, and since the set must be empty by then, that last note-off
    // releases no note.
    for (size_t i = 0; i + 1 < notes.size(); ++i)
    {
        const auto& m = notes[i];
        EXPECT_GE (m.getNoteNumber(), 36);
        EXPECT_LE (m.getNoteNumber(), 84);
        EXPECT_GE (notes[i + 1].getTimeStamp() - m.getTimeStamp(), 0.025) << "event " << i;
        if (m.isNoteOn())
        {
            EXPECT_EQ (sounding.count (m.getNoteNumber()), 0u) << "struck again before its note-off, event " << i;
            sounding.insert (m.getNoteNumber());
            struck.insert (m.getNoteNumber());
        }
        else
        {
            // erase returns 1 only if the note was sounding; 0 means a note-off with no note-on
            // before it.
            EXPECT_EQ (sounding.erase (m.getNoteNumber()), 1u) << "note-off of a silent note, event " << i;
        }
    }
    EXPECT_TRUE (sounding.empty()) << "a note is left without its note-off";
    EXPECT_GE (struck.size(), 5u);
    EXPECT_LE (*struck.begin(), 38);
    EXPECT_GE (*struck.rbegin(), 72);

    const auto& last = notes.back();
    EXPECT_TRUE (last.isNoteOff());
    EXPECT_GE (endOfTrack - last.getTimeStamp(), 0.05);
    // The track ends within 0.25 s of 2 seconds, at least 50 ms after the last note-off.
    EXPECT_NEAR (endOfTrack, 2.0, 0.25);
}

// Every event but the redundant last one is sent in one pass of the loop,
// at the fastest and the slowest tempo, and no note is left sounding.
TEST (EditorAssets, DemoFilePlaysEveryEventInOnePass)
{
    const tavrelin::test::TemporaryFolder temporary;
    const auto& temp = temporary.get();
    const auto file = temp.getChildFile ("rools1.mid");
    ASSERT_TRUE (file.replaceWithData (EditorAssets::rools1_mid, (size_t) EditorAssets::rools1_midSize));

    for (const double tempo : { 0.4, 2.0, 2.5 })
    {
        SCOPED_TRACE (tempo);
        juce::MidiKeyboardState keyboard;
        NoteLog log;
        keyboard.addListener (&log);
        {
            MidiFilePlayer player (keyboard, file);
            player.restartAtTempo (tempo);
            // Ticks for one pass, one short of the full count. With tempo 2.0 and a loop length of
            // 2.0, for example: 2 × 1000 × 2 / 5 − 1 = 799.
            const int ticksPerPass = (int) (tempo * 1000.0 * player.getLoopLength() / 5.0) - 1;
            for (int i = 0; i < ticksPerPass; ++i)
                player.runOneTick();
            // Every note event except the last must be logged, and the event index must be back at
            // 0.
            EXPECT_EQ ((int) log.size(), player.getNoteEvents().size() - 1);
            EXPECT_EQ (player.eventIndex, 0);
            EXPECT_FALSE (anyNoteOn (keyboard));
        }
        keyboard.removeListener (&log);
    }
    temp.deleteRecursively();
}

// Returns the outline of the glyph that one character maps to, as a string, so two glyph shapes
// can be compared as text. The string is empty when the character does not map to exactly one
// glyph.
juce::String outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);
    juce::Path outline;
    if (glyphs.size() == 1)
        typeface.getOutlineForGlyph (glyphs[0], outline);
    return outline.toString();
}

// Catches a font without a glyph the panel writes: every caption, title and
// toggle text must come out in real letters, not the missing-glyph box.
TEST (EditorAssets, FontHasTheGlyphsOfEveryPanelText)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor (EditorAssets::Quillet_ttf, (size_t) EditorAssets::Quillet_ttfSize);
    ASSERT_NE (typeface, nullptr);

    // Two private-use characters: both come out as the missing-glyph shape.
    const auto missing = outlineOf (*typeface, 0xe000);
    // Two unrelated private-use characters with equal outlines confirm that this outline is the
    // missing-glyph shape.
    ASSERT_EQ (outlineOf (*typeface, 0xe001), missing);

    const char* texts[] = {
        "Base Tuner", "Ratio MN", "Middle Node", "Phase inv.", "Ratios Set", "Var Ratios",
        "WGs Mesh nodes and ratios", "Membrane damping filters", "LP", "HS", "dB HS", "Main HP", "Main FdBk",
        "Mallet impulse / Exciter", "Size", "Hard", "Tone", "Centre", "Noise", "Env R", "Mallet Filter",
        "Hit Place", "Rand Hit", "Equalizer + Extra Resonators", "HS-Hz", "HS-Gain", "Wet Gain", "Bright",
        "Dry Trig", "FDN", "Resonators", "HP-24", "Level", "Macros and Extra Controls", "Self-mod",
        "Fine Tune", "Smoothing", "Auto Bend", "Rand Mute", "KT Tuner", "KT Damp", "KT Exciter", "LOOP",
        "Speed", "Demo", "Makeup Gain", "Comp Ratio", "Comp Threshold", "Diffuser", " %", "0123456789.-",
    };
    // A set, so each distinct character across all the texts is checked only once.
    std::set<juce::juce_wchar> characters;
    for (const auto* text : texts)
    {
        const juce::String string (text);
        for (auto p = string.getCharPointer(); ! p.isEmpty();)
            characters.insert (p.getAndAdvance());
    }

    for (const auto c : characters)
    {
        // A space has no outline, so an empty one would fail the check below.
        if (c == ' ')
            continue;
        const auto outline = outlineOf (*typeface, c);
        EXPECT_FALSE (outline.isEmpty()) << "no outline for '" << juce::String::charToString (c) << "'";
        EXPECT_NE (outline, missing) << "missing glyph for U+" << juce::String::toHexString ((int) c);
    }

    EXPECT_EQ (typeface->getName(), "DejaVu Sans");
    EXPECT_EQ (typeface->getStyle(), "Condensed");
}

} // namespace
} // namespace tavrelin::test
