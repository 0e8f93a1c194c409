/*
 * Tests how MoravenLookAndFeel_V1 draws a juce::DocumentWindow's title bar and places its buttons.
 * The Window helper builds a 400 x 300 window with all three title-bar buttons under the
 * look-and-feel, and titleBar renders drawDocumentWindowTitleBar for that window into a
 * 26-pixel-high transparent image. The tests find the title, icon or differing pixels with inkArea
 * and differingArea and check their positions and colours, or compare them with what
 * juce::LookAndFeel_V4 draws from the same colours. The button tests call
 * positionDocumentWindowButtons and createDocumentWindowButton directly, and also inspect the
 * buttons the window made for itself.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"
#include "editor/lookandfeel/DocumentWindowButton.h"
#include "tests/editor/lookandfeel/DrawingProbe.h"

#include <gtest/gtest.h>

using tavrelin::MoravenLookAndFeel_V1_DocumentWindowButton;
namespace tavrelin::test
{

namespace
{
// The button tests depend on the window having all three buttons, so all three flags are passed to
// the window's constructor.
constexpr int kAllButtons = juce::DocumentWindow::minimiseButton
                          | juce::DocumentWindow::maximiseButton
                          | juce::DocumentWindow::closeButton;

struct Window
{
    // The window is built with addToDesktop false, so it never opens on screen. Setting lf makes
    // the window create its title-bar buttons through lf, which the button tests look at.
    explicit Window (MoravenLookAndFeel_V1& lf, const juce::String& name = "KV6")
        : window (name, juce::Colours::darkgrey, kAllButtons, false)
    {
        window.setLookAndFeel (&lf);
        window.setTitleBarHeight (26);
        window.setBounds (0, 0, 400, 300);
    }

    // Resets the window to no look-and-feel before the window is destroyed.
    ~Window() { window.setLookAndFeel (nullptr); }

    // Takes the look-and-feel as a separate argument so the same window can also be drawn by
    // another one, as MatchesTheFrameworksTitleBar does with LookAndFeel_V4. The height is fixed
    // at 26 to match setTitleBarHeight.
    juce::Image titleBar (juce::LookAndFeel& lf, int w, int titleSpaceX, int titleSpaceW, bool onLeft,
                          const juce::Image* icon = nullptr)
    {
        return renderInto (w, 26, [&] (juce::Graphics& g)
        {
            lf.drawDocumentWindowTitleBar (window, g, w, 26, titleSpaceX, titleSpaceW, icon, onLeft);
        });
    }

    juce::DocumentWindow window;
};

// Any pixel brighter than 0.6 counts as text. The fills 0xff222222 and 0xaa111111 are far below
// that. Pure red has brightness 1, though, so a red icon also matches, which is why the icon test
// narrows this further.
bool isText (juce::Colour c) { return c.getBrightness() > 0.6f; }
} // namespace

// The cases run in order on one lf: the default scheme first, then the panel scheme.
// setColourScheme is never undone, so the panel case has to come last.
TEST (TitleBarDrawing, FilledWithTheSchemesWidgetBackground)
{
    MoravenLookAndFeel_V1 lf;
    struct Case { bool panel; juce::Colour fill; };
    for (const auto& c : { Case { false, juce::Colour (0xff222222) }, Case { true, juce::Colour (0xaa111111) } })
    {
        SCOPED_TRACE (c.panel);
        if (c.panel)
            lf.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
        Window w (lf);
        const auto image = w.titleBar (lf, 300, 0, 200, true);
        // Pixel (290, 2) lies right of the 200-wide title space, and (0, 25) is the bottom-left
        // corner, so only the fill can show there. Because the image starts out transparent, the
        // panel fill keeps its 0xaa alpha.
        EXPECT_TRUE (near (image.getPixelAt (290, 2), c.fill)) << describe (image.getPixelAt (290, 2));
        EXPECT_TRUE (near (image.getPixelAt (0, 25), c.fill));
        EXPECT_FALSE (inkArea (image, isText).isEmpty()) << "the title in the scheme's text colour";
    }
}

// The title space starts at x = 40 and is 200 wide. A left-aligned title may start up to 4 pixels
// into it. 13 is half of the 26-pixel bar.
TEST (TitleBarDrawing, TitleIsPlacedInTheSpaceTheButtonsLeave)
{
    MoravenLookAndFeel_V1 lf;
    Window w (lf);

    // Left: from titleSpaceX on.
    auto ink = inkArea (w.titleBar (lf, 400, 40, 200, true), isText);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 40);
    EXPECT_LE (ink.getX(), 44);
    EXPECT_NEAR (ink.getCentreY(), 13, 3) << "centred vertically";

    // Centred over the whole bar width, not over the free space.
    ink = inkArea (w.titleBar (lf, 400, 40, 200, false), isText);
    // The centre of the whole bar is 400 / 2 = 200. The free space, 40 to 240, would centre at
    // 140.
    EXPECT_NEAR (ink.getCentreX(), 200, 3);

    // Never left of the free space, and pushed back inside it at its end.
    ink = inkArea (w.titleBar (lf, 400, 190, 200, false), isText);
    EXPECT_GE (ink.getX(), 190);
    EXPECT_LE (ink.getX(), 194);
    // With the space at 0 to 190, a title centred on 200 would cross 190, so its right end must
    // come back to between 180 and 190.
    ink = inkArea (w.titleBar (lf, 400, 0, 190, false), isText);
    EXPECT_LE (ink.getRight(), 190);
    EXPECT_GT (ink.getRight(), 180);
}

TEST (TitleBarDrawing, TitleTooLongForTheWindowIsCutWithAnEllipsis)
{
    MoravenLookAndFeel_V1 lf;
    Window w (lf, "A title far too long for the narrow bar it has to sit in");

    // The space runs from 6 to 96. The cut title must stay inside it and still reach past 80.
    const auto image = w.titleBar (lf, 160, 6, 90, true);
    const auto ink = inkArea (image, isText);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 6);
    EXPECT_LE (ink.getRight(), 96);
    EXPECT_GT (ink.getRight(), 80) << "the cut title fills its space";

    // No space at all: nothing but the fill.
    EXPECT_TRUE (inkArea (w.titleBar (lf, 160, 6, 0, true), isText).isEmpty());

    // A bar without height draws nothing at all.
    const auto flat = renderInto (100, 26, [&] (juce::Graphics& g)
    {
        // Title bar height is 0. Because the image starts transparent, the alpha test below would
        // catch even the background fill.
        lf.drawDocumentWindowTitleBar (w.window, g, 100, 0, 0, 100, nullptr, true);
    });
    EXPECT_TRUE (inkArea (flat, [] (juce::Colour c) { return c.getAlpha() != 0; }).isEmpty());
}

TEST (TitleBarDrawing, IconWithoutPixelsIsLeftOut)
{
    MoravenLookAndFeel_V1 lf;
    Window w (lf);
    // A default-constructed juce::Image is null and has no pixels. It must give exactly the same
    // image as no icon, since differingArea is called with tolerance 0.
    const juce::Image nullIcon;
    const auto withNullIcon = w.titleBar (lf, 400, 40, 200, true, &nullIcon);
    const auto withoutIcon = w.titleBar (lf, 400, 40, 200, true);
    EXPECT_TRUE (differingArea (withNullIcon, withoutIcon).isEmpty());

    // A 32 x 32 icon, so it has to be scaled down to fit the 17-pixel limit checked below.
    juce::Image icon (juce::Image::ARGB, 32, 32, true);
    icon.clear (icon.getBounds(), juce::Colours::red);
    const auto withIcon = w.titleBar (lf, 400, 40, 200, true, &icon);
    keep (withIcon, "titlebar-icon");
    const auto red = inkArea (withIcon, [] (juce::Colour c) { return c.getRed() > 120 && c.getGreen() < 50; });
    ASSERT_FALSE (red.isEmpty());
    EXPECT_GE (red.getX(), 40);
    EXPECT_LE (red.getHeight(), 17) << "the icon is as high as the font";
    // Green above 200 rules out the red icon, whose green is 0, so only the title's pixels are
    // found.
    const auto title = inkArea (withIcon, [] (juce::Colour c) { return isText (c) && c.getGreen() > 200; });
    EXPECT_GT (title.getX(), red.getRight()) << "the title follows the icon";
}

// Same drawing as the framework's: its font in this framework version already
// carries the legacy metrics; only the title's width is rounded up, not to
// the nearest pixel, which may move a centred title by one pixel.
TEST (TitleBarDrawing, MatchesTheFrameworksTitleBar)
{
    // Both look-and-feels get the panel colours: the LookAndFeel_V4 scheme takes the nine UI
    // colours in its constructor's order, so only the drawing itself can differ.
    MoravenLookAndFeel_V1 lf;
    lf.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    const auto scheme = MoravenLookAndFeel_V1::getPanelColourScheme();
    using UI = MoravenLookAndFeel_V1::ColourScheme::UIColour;
    const juce::LookAndFeel_V4::ColourScheme sameColours (
        scheme.getUIColour (UI::windowBackground), scheme.getUIColour (UI::widgetBackground),
        scheme.getUIColour (UI::menuBackground), scheme.getUIColour (UI::outline),
        scheme.getUIColour (UI::defaultText), scheme.getUIColour (UI::defaultFill),
        scheme.getUIColour (UI::highlightedText), scheme.getUIColour (UI::highlightedFill),
        scheme.getUIColour (UI::menuText));
    juce::LookAndFeel_V4 framework (sameColours);

    for (const auto* title : { "KV6", "Tavrelin kit", "Options" })
        for (const auto onLeft : { true, false })
        {
            SCOPED_TRACE (testing::Message() << title << " " << onLeft);
            Window w (lf, title);
            const auto ours = w.titleBar (lf, 400, 40, 300, onLeft);
            const auto theirs = w.titleBar (framework, 400, 40, 300, onLeft);
            // The 0.2 threshold takes in the title's faint anti-aliased edges. Any differing pixel
            // must lie within one pixel of this area.
            const auto ink = inkArea (ours, [] (juce::Colour c) { return c.getBrightness() > 0.2f; });
            keep (ours, juce::String ("titlebar-ours-") + title + (onLeft ? "-left" : "-centred"));
            keep (theirs, juce::String ("titlebar-framework-") + title + (onLeft ? "-left" : "-centred"));
            const auto differing = differingArea (ours, theirs);
            EXPECT_TRUE (differing.isEmpty() || ink.expanded (1).contains (differing))
                << "they differ only in where the title goes: " << differing.toString();
            // Compares the left edges of the title in both images, to within one pixel.
            EXPECT_LE (std::abs (ink.getX() - inkArea (theirs, isText).getX()), 1);
        }
}

// The title bar starts at x 10 and is 300 wide. Case one: the buttons are 31 wide, so close is at
// 10 + 300 - 31 = 279, maximise at 248 and minimise at 217. With titleBarY 4 and title bar height
// 26, the buttons are 22 high and 26 wide. On the left the order is close at 10, minimise at 41,
// then maximise at 72. With titleBarY 30 the buttons get zero size and all sit at 310.
TEST (TitleBarButtons, SitInARowFromTheCloseButtonAtTheEnd)
{
    MoravenLookAndFeel_V1 lf;
    struct Case { int titleBarY, height, width; bool onLeft; int closeX, maximiseX, minimiseX; };
    const Case cases[] = {
        { 0, 26, 31, false, 10 + 300 - 31, 10 + 300 - 62, 10 + 300 - 93 },
        { 4, 22, 26, false, 10 + 300 - 26, 10 + 300 - 52, 10 + 300 - 78 },
        { 0, 26, 31, true, 10, 10 + 62, 10 + 31 },
        { 30, 0, 0, false, 10 + 300, 10 + 300, 10 + 300 },
    };
    Window w (lf);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.titleBarY);
        juce::TextButton minimise, maximise, close;
        lf.positionDocumentWindowButtons (w.window, 10, c.titleBarY, 300, 26, &minimise, &maximise, &close, c.onLeft);
        EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (c.closeX, c.titleBarY, c.width, c.height));
        EXPECT_EQ (maximise.getBounds(), juce::Rectangle<int> (c.maximiseX, c.titleBarY, c.width, c.height));
        EXPECT_EQ (minimise.getBounds(), juce::Rectangle<int> (c.minimiseX, c.titleBarY, c.width, c.height));
    }

    juce::TextButton close;
    // The null minimise and maximise pointers are passed over, so close alone takes the end: 300 -
    // 31 = 269.
    lf.positionDocumentWindowButtons (w.window, 0, 0, 300, 26, nullptr, nullptr, &close, false);
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (269, 0, 31, 26));
}

TEST (TitleBarButtons, TheWindowGetsOurButtonsAndTheCloseButtonEndsTheBar)
{
    MoravenLookAndFeel_V1 lf;
    Window w (lf);
    auto* close = w.window.getCloseButton();
    // Checks that the window's own buttons come from lf's createDocumentWindowButton, not from the
    // framework's.
    ASSERT_NE (dynamic_cast<MoravenLookAndFeel_V1_DocumentWindowButton*> (close), nullptr);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_EQ (w.window.getMinimiseButton()->getName(), "minimise");
    EXPECT_EQ (w.window.getMaximiseButton()->getName(), "maximise");

    const auto border = w.window.getBorderThickness();
    // Close ends at the window's right edge less its border, and its bottom is at 26, the title
    // bar height Window sets.
    EXPECT_EQ (close->getRight(), 400 - border.getRight());
    EXPECT_EQ (close->getY(), border.getTop());
    EXPECT_EQ (close->getBottom(), 26);
    // Maximise must end at or before close's left edge.
    EXPECT_LT (w.window.getMaximiseButton()->getRight(), close->getX() + 1);

    keep (w.window.createComponentSnapshot ({ 0, 0, 400, 40 }), "window-title-bar");

    // None of these is a single button flag: 3 combines minimise and maximise, and 0, 8 and 16 are
    // none of the three. unique_ptr frees any result that isn't null.
    for (const int type : { 0, 3, 8, 16 })
        EXPECT_EQ (std::unique_ptr<juce::Button> (lf.createDocumentWindowButton (type)), nullptr) << type;
}

// The symbol in its colour on the scheme's widget background; under the
// mouse the square turns to the symbol's colour with the symbol cut out;
// pressed or disabled, the symbol is at alpha 0x99.
TEST (TitleBarButtons, CloseButtonDrawsItsStates)
{
    MoravenLookAndFeel_V1 lf;
    // The panel scheme's widget background is the 0xaa111111 used for the background below.
    lf.setColourScheme (MoravenLookAndFeel_V1::getPanelColourScheme());
    Window w (lf);
    auto* close = dynamic_cast<MoravenLookAndFeel_V1_DocumentWindowButton*> (w.window.getCloseButton());
    ASSERT_NE (close, nullptr);
    // Large enough that the cross's strokes cover whole pixels at its centre.
    close->setSize (62, 52);

    const juce::Colour background (0xaa111111), red (0xff9a131d);
    // The red symbol at alpha 0x99, laid over the background, as the pressed and disabled cases
    // expect.
    const auto faded = over (red.withAlpha ((juce::uint8) 0x99), background);
    // The centre is where the cross's strokes meet in the 62 x 52 button. (1, 1) lies outside the
    // symbol.
    const juce::Point<int> centre (30, 25), corner (1, 1);

    struct Case { bool enabled, highlighted, down; juce::Colour atCentre, atCorner; };
    const Case cases[] = {
        { true, false, false, red, background },
        { true, true, false, over (background, red), red },
        { true, false, true, faded, background },
        { false, false, false, faded, background },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.enabled << c.highlighted << c.down);
        // The same button is reused for every case, so enabled is set each time. The last case
        // disables it.
        close->setEnabled (c.enabled);
        // Calls paintButton with the state flags directly instead of simulating the mouse.
        const auto image = renderInto (62, 52, [&] (juce::Graphics& g) { close->paintButton (g, c.highlighted, c.down); });
        keep (image, juce::String ("close-button-") + (c.enabled ? "enabled" : "disabled") + (c.highlighted ? "-over" : "") + (c.down ? "-down" : ""));
        EXPECT_TRUE (near (image.getPixelAt (centre.x, centre.y), c.atCentre, 4)) << describe (image.getPixelAt (centre.x, centre.y));
        EXPECT_TRUE (near (image.getPixelAt (corner.x, corner.y), c.atCorner, 4)) << describe (image.getPixelAt (corner.x, corner.y));
    }

    // Outside a window of this look-and-feel the background is grey.
    auto loose = std::unique_ptr<juce::Button> (lf.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    loose->setSize (31, 26);
    const auto image = renderInto (31, 26, [&] (juce::Graphics& g)
    {
        // The cast works because createDocumentWindowButton with closeButton gives this type, as
        // the previous test checks for the window's own close button.
        static_cast<MoravenLookAndFeel_V1_DocumentWindowButton&> (*loose).paintButton (g, false, false);
    });
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0xff808080));
}

} // namespace tavrelin::test
