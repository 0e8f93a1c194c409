#include "tests/processor/ProcessorRig.h"
#include "tests/support/ResourceFiles.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace tavrelin::test
{
namespace
{

const juce::File kResources = resourcesFolder();

// Catches a committed impulse response that no longer matches its script
// (edited by hand, or the script changed without a fresh file), and a
// program that compiled in some other file.
TEST (ImpulseResponse, CommittedFileIsWhatTheScriptWrites)
{
    TemporaryFolder temp;
    const auto fresh = temp.get().getChildFile ("impulse_response.wav");

    juce::ChildProcess script;
    ASSERT_TRUE (script.start (juce::StringArray { TAVRELIN_PYTHON3,
                                                   kResources.getChildFile ("make_impulse_response.py").getFullPathName(),
                                                   fresh.getFullPathName() }));
    ASSERT_TRUE (script.waitForProcessToFinish (120000));
    ASSERT_EQ (script.getExitCode(), 0u);

    const auto committed = readAll (kResources.getChildFile ("impulse_response.wav"));
    ASSERT_GT (committed.getSize(), 0u);
    EXPECT_TRUE (readAll (fresh) == committed);
    EXPECT_TRUE (juce::MemoryBlock (BinaryData::impulse_response_wav, (size_t) BinaryData::impulse_response_wavSize) == committed);
}

// Catches an asset in a format the "Diffuser" was not made for: it must be a
// plain RIFF/WAVE of 16-bit PCM, two channels at 48 kHz, about a quarter of a
// second long, and readable by the framework that loads it.
TEST (ImpulseResponse, AssetIsStereo16BitPcmAt48kHz)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (BinaryData::impulse_response_wav);
    const int size = BinaryData::impulse_response_wavSize;
    ASSERT_GE (size, 44);
    const auto u16 = [&] (int at) { return (int) juce::ByteOrder::littleEndianShort (bytes + at); };
    const auto u32 = [&] (int at) { return (juce::int64) juce::ByteOrder::littleEndianInt (bytes + at); };

    EXPECT_EQ (std::string ((const char*) bytes, 4), "RIFF");
    EXPECT_EQ (u32 (4), size - 8);
    EXPECT_EQ (std::string ((const char*) bytes + 8, 4), "WAVE");
    EXPECT_EQ (std::string ((const char*) bytes + 12, 4), "fmt ");
    EXPECT_EQ (u16 (20), 1) << "not PCM";
    EXPECT_EQ (u16 (22), 2);
    EXPECT_EQ (u32 (24), 48000);
    EXPECT_EQ (u16 (34), 16);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (BinaryData::impulse_response_wav, (size_t) size, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->bitsPerSample, 16u);
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_NEAR ((double) reader->lengthInSamples / reader->sampleRate, 0.254, 0.001);
}

} // namespace
} // namespace tavrelin::test
