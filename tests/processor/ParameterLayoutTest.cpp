#include "processor/ValueTexts.h"
#include "tests/processor/ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tavrelin::test
{
namespace
{

struct ExpectedParameter
{
    const char* id;
    const char* name;
    double minValue, maxValue, defaultValue, interval;
};

// Written out from the instrument's parameter list, not from the code's table.
const ExpectedParameter kExpected[] = {
    { "t1", "Base Tuner", 0, 1, 0.5123004206355875, 0 },
    { "suspwr", "Main FdBk", 0, 1, 0.01, 0.001 },
    { "t2", "Ratio MN", 0, 1, 0, 0.001 },
    { "sjvalue", "SJDamps", 0, 1, 0.2, 0.001 },
    { "midnode", "Middle Node", 0, 1, 1, 1 },
    { "ap1filter", "Main LP", 0, 1, 1, 0 },
    { "ratios2modes", "Ratios Set", 0, 4, 0, 1 },
    { "rndratios", "Var Ratios", 0, 8, 0, 1 },
    { "rflct", "Phase inv.", 0, 1, 1, 1 },
    { "rimhs", "use HS", 0, 1, 0, 1 },
    { "lp1hz", "LP", 0, 1, 0.5, 0 },
    { "hs1dB", "dB HS", -12, -0.5, -6, 0.1 },
    { "hp1Hz", "Main HP", 0, 1, 0, 0 },
    { "hitsize", "Size", 0, 1, 0.4, 0 },
    { "hithard", "Hard", 0, 1, 0.5, 0 },
    { "hittone", "Tone", 0, 1, 1, 0 },
    { "hitreso", "Centre", 0, 1, 0.1, 0.01 },
    { "ns", "Noise", 0, 1, 0, 0.001 },
    { "noiselp", "Mallet Filter", 0, 1, 1, 0.01 },
    { "arenv", "Gate", 0, 1, 1, 1 },
    { "atk", "Env A", 0, 1, 0, 0 },
    { "rls", "Env R", 0, 1, 0.5, 0 },
    { "lp2hz", "HS-Hz", 0, 1, 0.5, 0 },
    { "high", "HS-Gain", 0, 1, 0.5, 0 },
    { "room", "Wet Gain", 0, 1, 0, 0 },
    { "size", "Size", 0, 1, 0.1, 0 },
    { "roomfilt", "Bright", 0, 1, 0.5, 0.01 },
    { "revmode", "Rev Type", 0, 1, 1, 1 },
    { "drytrig", "Dry Trig", 0, 1, 1, 0.01 },
    { "hp2hz", "HP-24", 0, 1, 0, 0 },
    { "output", "Level", 0, 1, 0.5, 0 },
    { "chaos", "Self-mod", 0, 1, 0.4, 0.001 },
    { "finetune", "Fine Tune", -2, 2, 0, 0.001 },
    { "glide", "Smoothing", 0, 1, 0.457, 0.001 },
    { "bend", "Auto Bend", 0, 1, 0, 0 },
    { "ntonrndmute", "Rand Mute", 0, 100, 0, 1 },
    { "pos", "Hit Place", 0, 1, 0, 0.01 },
    { "ntonrnd", "Rand Hit", 0, 100, 0, 1 },
    { "compmixgain", "Makeup Gain", 0, 2, 1, 0.01 },
    { "compmixratio", "Comp Ratio", 1, 4, 2.8, 0.1 },
    { "compmixamount", "Comp Threshold", -48, 0, 0, 0.1 },
    { "convowet", "Diffuser", 0, 1, 0.25, 0 },
    { "KTt1", "KT Tuner", 0, 200, 0, 1 },
    { "KTdamp", "KT Damp", 0, 200, 0, 1 },
    { "KThit", "KT Exciter", 0, 200, 0, 1 },
};

// The layout is the processor's; one processor serves every test here.
class ParameterLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        base = std::make_unique<TemporaryFolder>();
        processor = std::make_unique<TavrelinAudioProcessor> (isolatedOptions (base->get(), nullptr));
    }

    static void TearDownTestSuite()
    {
        processor.reset();
        base.reset();
    }

    static juce::AudioParameterFloat& parameter (const char* id)
    {
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor->parameters.getParameter (id));
        if (p == nullptr)
            throw std::runtime_error (std::string ("no float parameter ") + id);
        return *p;
    }

    // The text a host or a knob shows for a value in the parameter's range.
    static juce::String text (const char* id, float value, int maximumLength = 1024)
    {
        juce::AudioProcessorParameter& p = parameter (id);
        return p.getText (parameter (id).convertTo0to1 (value), maximumLength);
    }

    static inline std::unique_ptr<TemporaryFolder> base;
    static inline std::unique_ptr<TavrelinAudioProcessor> processor;
};

// Catches a record dropped, reordered or mistyped, a parameter of another
// type, a label that differs from the name, a range with a skew, and a
// default that is not the record's or lies off its step grid.
TEST_F (ParameterLayout, EveryParameterFollowsItsRecordInOrder)
{
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (kExpected));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& e = kExpected[i];
        SCOPED_TRACE (e.id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getName (128), e.name);
        EXPECT_EQ (p->getLabel(), e.name);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (p->range.start, (float) e.minValue);
        EXPECT_EQ (p->range.end, (float) e.maxValue);
        EXPECT_EQ (p->range.interval, (float) e.interval);
        EXPECT_EQ (p->range.skew, 1.0f);
        EXPECT_FALSE (p->range.symmetricSkew);
        EXPECT_EQ (p->get(), (float) e.defaultValue);
        EXPECT_EQ (processor->parameters.getParameter (e.id), p);

        if (e.interval > 0)
        {
            const double steps = (e.defaultValue - e.minValue) / e.interval;
            EXPECT_NEAR (steps, std::round (steps), 1e-9) << "default off the step grid";
        }
    }

    // The stored doubles reach the parameters as the nearest floats.
    EXPECT_NEAR ((double) parameter ("t1").get(), 0.512300431728363, 1e-15);
    EXPECT_NEAR ((double) parameter ("glide").get(), 0.4569999873638153, 1e-15);
    EXPECT_NEAR ((double) parameter ("compmixratio").get(), 2.799999952316284, 1e-15);
}

// Catches a switch or a stepped parameter that can hold values between its
// steps, which the engine would read as a state that does not exist.
TEST_F (ParameterLayout, SteppedParametersHoldOnlyTheirSteps)
{
    struct Case { const char* id; float asked; float held; };
    const Case cases[] = {
        { "midnode", 0.4f, 0.0f }, { "rflct", 0.6f, 1.0f }, { "rimhs", 0.51f, 1.0f },
        { "arenv", 0.49f, 0.0f },  { "revmode", 0.7f, 1.0f }, { "ratios2modes", 2.6f, 3.0f },
        { "rndratios", 7.4f, 7.0f }, { "KTt1", 199.6f, 200.0f }, { "ntonrnd", 12.3f, 12.0f },
    };
    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        EXPECT_EQ (p.convertFrom0to1 (p.convertTo0to1 (c.asked)), c.held) << c.id;
    }
}

// Catches a frequency text on the wrong parameter, a wrong scale or rounding,
// the thousands form switching at the wrong place, and a text cut to the
// host's maximum length.
TEST_F (ParameterLayout, FrequencyParametersShowTheirOwnTexts)
{
    const auto lp1At = [] (double hz) { return (float) (std::log (hz / 100.0) / std::log (160.0)); };

    struct Case { const char* id; float value; int maximumLength; const char* text; };
    const Case cases[] = {
        { "t1", 0.0f, 1024, "18.18ms ~55hz" },
        { "t1", 0.25f, 1024, "6.44ms ~155hz" },
        { "t1", 0.5f, 1024, "2.28ms ~439hz" },
        { "t1", 0.512300431728363f, 1024, "2.17ms ~462hz" },
        { "t1", 0.512300431728363f, 4, "2.17ms ~462hz" },
        { "t1", 1.0f, 1024, "0.29ms ~3500hz" },
        { "lp1hz", 0.0f, 1024, "100hz" },
        { "lp1hz", 0.5f, 1024, "1265hz" },
        { "lp1hz", 0.9f, 1024, "9632hz" },
        { "lp1hz", lp1At (9999.0), 1024, "9999hz" },
        { "lp1hz", lp1At (10000.0), 1024, "10Khz" },
        { "lp1hz", lp1At (10999.0), 1024, "10Khz" },
        { "lp1hz", 0.95f, 1024, "12Khz" },
        { "lp1hz", 1.0f, 4, "16Khz" },
        { "hp1Hz", 0.0f, 1024, "10hz" },
        { "hp1Hz", 0.5f, 1024, "110hz" },
        { "hp1Hz", 1.0f, 2, "1200hz" },
        { "lp2hz", 0.0f, 1024, "100hz" },
        { "lp2hz", 0.5f, 1024, "927hz" },
        { "lp2hz", 1.0f, 1024, "8600hz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (c.id, c.value, c.maximumLength), c.text) << c.id << " at " << c.value;
}

// Catches a text asked for a value outside the range, which a host may do:
// a frequency beyond the range's, or a non-number, does not convert to a
// whole number (the sanitizers' build stops there).
TEST_F (ParameterLayout, FrequencyTextsOfValuesOutsideTheRangeShowItsEnds)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float value; bool top; };
    const Case cases[] = { { std::numeric_limits<float>::quiet_NaN(), false }, { -inf, false }, { -1.0e30f, false },
                           { -0.5f, false }, { 1.5f, true }, { 1.0e30f, true }, { inf, true } };
    for (auto* toText : { baseTunerToText, lp1HzToText, hp1HzToText, lp2HzToText })
    {
        for (const auto& c : cases)
            EXPECT_EQ (toText (c.top ? 1.0f : 0.0f, 1024), toText (c.value, 1024)) << "at " << c.value;
    }
}

// Catches a custom text attached to a parameter that should show the
// framework's plain number, or the wrong number of decimals for its step.
TEST_F (ParameterLayout, OtherParametersShowPlainNumbersToTheirStep)
{
    struct Case { const char* id; const char* text; };
    const Case cases[] = {
        { "ap1filter", "1.0000000" }, // continuous: 7 decimals
        { "convowet", "0.2500000" },
        { "midnode", "1" },           // whole steps: no decimals
        { "KTdamp", "0" },
        { "suspwr", "0.010" },        // 0.001
        { "finetune", "0.000" },
        { "hitreso", "0.10" },        // 0.01
        { "hs1dB", "-6.0" },          // 0.1
        { "compmixratio", "2.8" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parameter (c.id).getCurrentValueAsText(), c.text) << c.id;
}

} // namespace
} // namespace tavrelin::test
