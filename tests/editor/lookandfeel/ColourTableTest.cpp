/*
 * Checks MoravenLookAndFeel_V1's colour table against an independent copy. Each colour id is
 * listed with the scheme slot it reads and how it is derived, and expectedColour recomputes the
 * value from the nine scheme colours written out here. The tests walk the table through scheme
 * changes, and they pin a few derived values as literal ARGB numbers. They also check that ids
 * outside the table keep juce::LookAndFeel_V3's values, and they cover ColourScheme's indexing,
 * equality and out-of-range handling. A last test checks the knob image after every scheme change.
 * Colours are compared as hex strings so that a failure prints readable values.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavrelin::test
{
namespace
{

using Scheme = MoravenLookAndFeel_V1::ColourScheme;
using UI = Scheme::UIColour;

// The two schemes written out again here, so that a wrong value in the class
// is caught rather than copied.
const juce::uint32 kDefaultScheme[] = { 0xff323e44, 0xff222222, 0xff323e44, 0xff8e989b, 0xffffffff,
                                        0xff42a2c8, 0xffffffff, 0xff181f22, 0xffffffff };
// Both arrays are indexed by UIColour cast to an integer, so their order must match the
// enumerators. ValuesEqualityAndOutOfRangeIndexes checks that order through getUIColour.
const juce::uint32 kPanelScheme[] = { 0xffff5050, 0xaa111111, 0xff2c414c, 0xff222222, 0xffffffee,
                                      0xff427278, 0xff000000, 0xffffffaa, 0xffffffff };

// How an entry's expected colour is made from its source colour; expectedColour gives the exact
// operation for each value. fixed ignores the source and uses the entry's own value.
enum class Derived
{
    same,
    alpha80,
    alpha66,
    alpha00,
    contrasting02,
    contrasting05,
    towardsBlue04,
    darker04,
    brighter04,
    fixed
};

// One row of the expected table: a colour id, the scheme slot it reads, and the derivation
// applied. fixedValue is read only for Derived::fixed.
struct TableEntry
{
    int id;
    UI source;
    Derived derived;
    juce::uint32 fixedValue;
};

constexpr auto none = UI::windowBackground; // unused source of fixed entries

// The ids the tests require the look-and-feel to set, in no required order. Fixed entries of
// 0x00000000 expect fully transparent black. An id listed twice would be checked twice against its
// own expectations rather than flagged.
const TableEntry kTable[] = {
    { 0x1000100, UI::widgetBackground, Derived::same, 0 },
    { 0x1000101, UI::highlightedFill, Derived::same, 0 },
    { 0x1000103, UI::highlightedText, Derived::same, 0 },
    { 0x1000102, UI::defaultText, Derived::same, 0 },
    { 0x1006501, UI::defaultText, Derived::same, 0 },
    { 0x1006502, UI::defaultText, Derived::same, 0 },
    { 0x1006503, UI::defaultText, Derived::alpha80, 0 },
    { 0x1000200, UI::widgetBackground, Derived::same, 0 },
    { 0x1000201, UI::defaultText, Derived::same, 0 },
    { 0x1000202, UI::defaultFill, Derived::alpha66, 0 },
    { 0x1000203, UI::highlightedText, Derived::same, 0 },
    { 0x1000205, UI::outline, Derived::same, 0 },
    { 0x1000206, UI::outline, Derived::same, 0 },
    { 0x1000207, none, Derived::fixed, 0x00000000 },
    { 0x1000204, UI::defaultFill, Derived::same, 0 },
    { 0x1000280, none, Derived::fixed, 0x00000000 },
    { 0x1000281, UI::defaultText, Derived::same, 0 },
    { 0x1000282, none, Derived::fixed, 0x00000000 },
    { 0x1000284, UI::defaultText, Derived::same, 0 },
    { 0x1000300, none, Derived::fixed, 0x00000000 },
    { 0x1000400, UI::defaultFill, Derived::same, 0 },
    { 0x1000401, none, Derived::fixed, 0x00000000 },
    { 0x1000501, none, Derived::fixed, 0x00000000 },
    { 0x1000500, none, Derived::fixed, 0x00000000 },
    { 0x1000502, UI::outline, Derived::same, 0 },
    { 0x1000503, none, Derived::fixed, 0x00000000 },
    { 0x1000504, none, Derived::fixed, 0x00000000 },
    { 0x1000505, none, Derived::fixed, 0x00000000 },
    { 0x1000700, UI::menuBackground, Derived::same, 0 },
    { 0x1000600, UI::menuText, Derived::same, 0 },
    { 0x1000601, UI::menuText, Derived::same, 0 },
    { 0x1000800, UI::highlightedText, Derived::same, 0 },
    { 0x1000900, UI::highlightedFill, Derived::same, 0 },
    { 0x1000d00, UI::outline, Derived::same, 0 },
    { 0x1000c00, UI::outline, Derived::same, 0 },
    { 0x1000a00, UI::defaultText, Derived::same, 0 },
    { 0x1000b00, UI::widgetBackground, Derived::same, 0 },
    { 0x1000e00, UI::defaultText, Derived::same, 0 },
    { 0x1000f00, UI::outline, Derived::same, 0 },
    { 0x1008300, UI::widgetBackground, Derived::same, 0 },
    { 0x1008301, UI::defaultText, Derived::same, 0 },
    { 0x100e401, UI::widgetBackground, Derived::same, 0 },
    { 0x100e402, UI::defaultText, Derived::same, 0 },
    { 0x100e403, UI::outline, Derived::same, 0 },
    { 0x100e801, UI::widgetBackground, Derived::same, 0 },
    { 0x100e803, UI::outline, Derived::same, 0 },
    { 0x1002800, UI::widgetBackground, Derived::same, 0 },
    { 0x1002810, UI::outline, Derived::same, 0 },
    { 0x1002820, UI::defaultText, Derived::same, 0 },
    { 0x1001200, UI::widgetBackground, Derived::same, 0 },
    { 0x1001300, UI::defaultFill, Derived::same, 0 },
    { 0x1001310, UI::highlightedFill, Derived::same, 0 },
    { 0x1001311, UI::highlightedFill, Derived::same, 0 },
    { 0x1001312, UI::widgetBackground, Derived::same, 0 },
    { 0x1001400, UI::defaultText, Derived::same, 0 },
    { 0x1001500, UI::widgetBackground, Derived::alpha00, 0 },
    { 0x1001600, UI::defaultFill, Derived::alpha66, 0 },
    { 0x1001700, UI::outline, Derived::same, 0 },
    { 0x1005700, UI::windowBackground, Derived::same, 0 },
    { 0x1005701, UI::defaultText, Derived::same, 0 },
    { 0x1001800, UI::widgetBackground, Derived::same, 0 },
    { 0x1001810, UI::defaultText, Derived::same, 0 },
    { 0x1001820, UI::outline, Derived::same, 0 },
    { 0x1001900, UI::widgetBackground, Derived::same, 0 },
    { 0x1001a00, UI::highlightedFill, Derived::same, 0 },
    { 0x1001b00, UI::highlightedFill, Derived::same, 0 },
    { 0x1001c00, UI::highlightedText, Derived::same, 0 },
    { 0x1001c10, none, Derived::fixed, 0x00000000 },
    { 0x1005800, none, Derived::fixed, 0x00000000 },
    { 0x1005801, UI::outline, Derived::same, 0 },
    { 0x1005812, UI::outline, Derived::alpha80, 0 },
    { 0x1005814, UI::outline, Derived::same, 0 },
    { 0x1003200, UI::widgetBackground, Derived::alpha66, 0 },
    { 0x1003210, UI::outline, Derived::same, 0 },
    { 0x1003220, UI::widgetBackground, Derived::contrasting02, 0 },
    { 0x1003230, UI::widgetBackground, Derived::contrasting05, 0 },
    { 0x1003240, UI::defaultText, Derived::same, 0 },
    { 0x1003250, UI::outline, Derived::same, 0 },
    { 0x1004010, UI::defaultText, Derived::same, 0 },
    { 0x1004013, UI::highlightedText, Derived::same, 0 },
    { 0x1004011, none, Derived::fixed, 0x00000000 },
    { 0x1004012, UI::highlightedFill, Derived::same, 0 },
    { 0x1001f00, UI::defaultText, Derived::towardsBlue04, 0 },
    { 0x1005400, UI::outline, Derived::same, 0 },
    { 0x1005410, UI::defaultText, Derived::same, 0 },
    { 0x1000af0, UI::widgetBackground, Derived::same, 0 },
    { 0x1000af1, UI::outline, Derived::same, 0 },
    { 0x1000540, UI::highlightedFill, Derived::same, 0 },
    { 0x1000541, UI::menuText, Derived::same, 0 },
    { 0x1000542, UI::highlightedText, Derived::same, 0 },
    { 0x1000440, UI::defaultFill, Derived::same, 0 },
    { 0x1000441, UI::outline, Derived::same, 0 },
    { 0x1005000, none, Derived::fixed, 0xffffffff },
    { 0x1005001, none, Derived::fixed, 0xff000000 },
    { 0x1005002, none, Derived::fixed, 0x66000000 },
    { 0x1005003, none, Derived::fixed, 0x80ffff00 },
    { 0x1005004, none, Derived::fixed, 0xffb6b600 },
    { 0x1005005, none, Derived::fixed, 0xff000000 },
    { 0x1005006, none, Derived::fixed, 0xffd3d3d3 },
    { 0x1004500, UI::widgetBackground, Derived::same, 0 },
    { 0x1004502, UI::defaultFill, Derived::alpha66, 0 },
    { 0x1004503, UI::defaultText, Derived::same, 0 },
    { 0x1004504, UI::highlightedFill, Derived::alpha80, 0 },
    { 0x1004505, UI::defaultFill, Derived::same, 0 },
    { 0x1007000, UI::widgetBackground, Derived::same, 0 },
    { 0x1007001, UI::defaultText, Derived::same, 0 },
    { 0x100ad00, UI::widgetBackground, Derived::same, 0 },
    { 0x100ad01, UI::defaultText, Derived::same, 0 },
    { 0x1004100, UI::menuBackground, Derived::same, 0 },
    { 0x1000850, UI::defaultText, Derived::same, 0 },
    { 0x100f001, UI::widgetBackground, Derived::same, 0 },
    { 0x100f002, UI::defaultText, Derived::same, 0 },
    { 0x100f003, UI::widgetBackground, Derived::darker04, 0 },
    { 0x100f004, UI::defaultFill, Derived::same, 0 },
    { 0x100f005, UI::defaultFill, Derived::darker04, 0 },
    { 0x100f006, UI::defaultFill, Derived::brighter04, 0 },
    { 0x1000640, UI::menuBackground, Derived::same, 0 },
    { 0x1000641, UI::menuText, Derived::same, 0 },
    { 0x1000642, UI::menuText, Derived::same, 0 },
    { 0x1000643, UI::menuBackground, Derived::same, 0 },
    { 0x1000644, UI::menuText, Derived::same, 0 },
};

// Recomputes the expected colour with the JUCE operation the derivation names. For example, under
// the panel scheme id 0x1006503 reads defaultText 0xffffffee, and alpha80 gives 0x80ffffee, the
// value DerivedColoursUnderThePanelScheme writes out.
juce::Colour expectedColour (const TableEntry& entry, const juce::uint32 (&scheme)[9])
{
    // The source enum indexes the nine-entry array directly.
    const juce::Colour base (scheme[entry.source]);
    switch (entry.derived)
    {
        case Derived::same: return base;
        case Derived::alpha80: return base.withAlpha ((juce::uint8) 0x80);
        case Derived::alpha66: return base.withAlpha ((juce::uint8) 0x66);
        case Derived::alpha00: return base.withAlpha ((juce::uint8) 0x00);
        // contrasting shifts the colour by the given amount towards whichever of black or white
        // stands out against it.
        case Derived::contrasting02: return base.contrasting (0.2f);
        case Derived::contrasting05: return base.contrasting (0.5f);
        // Blends 0.4 of the way towards opaque blue.
        case Derived::towardsBlue04: return base.interpolatedWith (juce::Colour (0xff0000ff), 0.4f);
        case Derived::darker04: return base.darker (0.4f);
        case Derived::brighter04: return base.brighter (0.4f);
        case Derived::fixed: return juce::Colour (entry.fixedValue);
    }
    // Reached only for a value outside the enumerators, and gives transparent black.
    return {};
}

// Formats ARGB as 0x plus eight hex digits, left-padded so a value such as 0x00111111 keeps its
// leading zeros; comparing the strings makes a failure print both colours legibly.
juce::String hex (juce::Colour c) { return "0x" + juce::String::toHexString ((juce::int64) c.getARGB()).paddedLeft ('0', 8); }

// Catches an id mapped to the wrong scheme colour, a wrong alpha or
// derivation, an id left out, and a scheme change that leaves old colours.
TEST (ColourTable, EveryIdFollowsTheAppliedScheme)
{
    MoravenLookAndFeel_V1 lookAndFeel;

    // One pass: the expected values and the scheme to apply before checking them.
    struct Pass
    {
        const char* name;
        const juce::uint32 (&scheme)[9];
        Scheme apply;
    };
    const Pass passes[] = {
        { "default after construction", kDefaultScheme, MoravenLookAndFeel_V1::getDefaultColourScheme() },
        { "panel", kPanelScheme, MoravenLookAndFeel_V1::getPanelColourScheme() },
        { "default again", kDefaultScheme, MoravenLookAndFeel_V1::getDefaultColourScheme() },
    };

    // The first pass applies nothing, so it tests the state straight after construction. The third
    // pass returns to the default, which catches any panel values left behind.
    bool first = true;
    for (const auto& pass : passes)
    {
        if (! first)
            lookAndFeel.setColourScheme (pass.apply);
        first = false;

        for (const auto& entry : kTable)
        {
            SCOPED_TRACE (juce::String (pass.name) + ", id 0x" + juce::String::toHexString (entry.id));
            // ASSERT ends the test at the first id the look-and-feel leaves unset, before its
            // colour is compared.
            ASSERT_TRUE (lookAndFeel.isColourSpecified (entry.id));
            EXPECT_EQ (hex (lookAndFeel.findColour (entry.id)), hex (expectedColour (entry, pass.scheme)));
        }
    }
}

// The values written out, for the derivations most easily got wrong: the
// alpha bytes and the hyperlink's blend.
TEST (ColourTable, DerivedColoursUnderThePanelScheme)
{
    MoravenLookAndFeel_V1 lookAndFeel;
    // Before any scheme change the constructor's defaults apply: these ids read kDefaultScheme's
    // first and second entries.
    EXPECT_EQ (lookAndFeel.findColour (0x1005700).getARGB(), 0xff323e44u);
    EXPECT_EQ (lookAndFeel.findColour (0x1001200).getARGB(), 0xff222222u);

    lookAndFeel.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    struct Case
    {
        int id;
        juce::uint32 argb;
    };
    // From the panel scheme, 0x1001500 takes widgetBackground 0xaa111111 with alpha 0x00, giving
    // 0x00111111. 0x1003200 is that same colour at 0x66, 0x1004504 is highlightedFill 0xffffffaa
    // at 0x80, and 0x1005006 is fixed.
    const Case cases[] = {
        { 0x1005700, 0xffff5050 },
        { 0x1001200, 0xaa111111 },
        { 0x1001500, 0x00111111 },
        { 0x1006503, 0x80ffffee },
        { 0x1003200, 0x66111111 },
        { 0x1004504, 0x80ffffaa },
        { 0x1005006, 0xffd3d3d3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hex (lookAndFeel.findColour (c.id)), hex (juce::Colour (c.argb))) << "id 0x" << juce::String::toHexString (c.id);

    // 0.4 of the way from 0xffffffee to blue, not the half-way blend.
    const auto link = lookAndFeel.findColour (0x1001f00);
    EXPECT_EQ (link.getAlpha(), 0xff);
    // Red is 0xff * 0.6, or 153, and blue is 0xee + 0x11 * 0.4, about 244.8. A half-way blend
    // would give about 128 for red, so the red channel tells the two blends apart.
    EXPECT_NEAR (link.getRed(), 0xff * 0.6, 1.0);
    EXPECT_NEAR (link.getBlue(), 0xee + (0xff - 0xee) * 0.4, 1.0);
}

// Catches the table writing ids it must leave alone: they keep the values
// of the base look-and-feel under either scheme.
TEST (ColourTable, IdsOutsideTheTableKeepTheBaseValues)
{
    // juce::LookAndFeel_V3 supplies the values these ids must keep.
    juce::LookAndFeel_V3 base;
    MoravenLookAndFeel_V1 lookAndFeel;
    const int untouched[] = { 0x1003260, 0x1004000, 0x1004001, 0x1006000, 0x1006001, 0x1006002, 0x1006003, 0x1006004 };

    // Checks one base value directly, alongside the comparisons below.
    EXPECT_EQ (base.findColour (0x1004000).getARGB(), 0xffd3d3d3u);

    for (const auto& scheme : { MoravenLookAndFeel_V1::getPanelColourScheme(), MoravenLookAndFeel_V1::getDefaultColourScheme() })
    {
        lookAndFeel.setColourScheme (scheme);
        for (const auto id : untouched)
        {
            SCOPED_TRACE ("id 0x" + juce::String::toHexString (id));
            // An id the base leaves unset must stay unset here too, and the colour is compared
            // only when both have one.
            ASSERT_EQ (lookAndFeel.isColourSpecified (id), base.isColourSpecified (id));
            if (base.isColourSpecified (id))
            {
                EXPECT_EQ (hex (lookAndFeel.findColour (id)), hex (base.findColour (id)));
            }
        }
    }
}

TEST (ColourScheme, ValuesEqualityAndOutOfRangeIndexes)
{
    const auto defaults = MoravenLookAndFeel_V1::getDefaultColourScheme();
    const auto panel = MoravenLookAndFeel_V1::getPanelColourScheme();

    // Each slot read back through getUIColour matches the arrays in order, which is the indexing
    // expectedColour relies on.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (defaults.getUIColour ((UI) i).getARGB(), kDefaultScheme[i]) << "index " << i;
        EXPECT_EQ (panel.getUIColour ((UI) i).getARGB(), kPanelScheme[i]) << "index " << i;
    }

    EXPECT_FALSE (defaults == panel);
    EXPECT_TRUE (defaults != panel);
    const auto copy = panel;
    EXPECT_TRUE (copy == panel);

    // One colour apart is enough to differ.
    auto almost = Scheme (kPanelScheme[0], kPanelScheme[1], kPanelScheme[2], kPanelScheme[3], kPanelScheme[4],
                          kPanelScheme[5], kPanelScheme[6], kPanelScheme[7], 0xfffffffe);
    EXPECT_FALSE (almost == panel);

    // Indexes past either end, including the most negative int, give transparent black.
    for (const int outside : { 9, -1, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (panel.getUIColour ((UI) outside).getARGB(), 0x00000000u) << "index " << outside;
}

// The knob picture is the embedded one (a round face on a transparent
// ground), at 120 x 120 whichever scheme was applied last.
TEST (KnobImage, IsTheRescaledPictureAfterEverySchemeChange)
{
    MoravenLookAndFeel_V1 lookAndFeel;
    // Checks the image's size, and its alpha at two corners, at the centre and at (60, 3) near the
    // top edge. It runs after construction and again after each scheme change.
    const auto check = [&] (const char* when)
    {
        SCOPED_TRACE (when);
        const auto& knob = lookAndFeel.getKnobImage();
        ASSERT_TRUE (knob.isValid());
        EXPECT_EQ (knob.getWidth(), 120);
        EXPECT_EQ (knob.getHeight(), 120);
        EXPECT_EQ (knob.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (knob.getPixelAt (119, 119).getAlpha(), 0);
        EXPECT_EQ (knob.getPixelAt (60, 60).getAlpha(), 255);
        EXPECT_EQ (knob.getPixelAt (60, 3).getAlpha(), 255);
    };
    check ("after construction");
    lookAndFeel.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    check ("after the panel scheme");
    lookAndFeel.setColourScheme (MoravenLookAndFeel_V1::getDefaultColourScheme());
    check ("after the default scheme");
}

} // namespace
} // namespace tavrelin::test
