/*
 * Checks the alert-window look of `pair.ours` against the framework's own look in two ways. Window
 * sizes and button positions are compared with those from `LookAndFeel_V2::createAlertWindow`.
 * Drawings are compared pixel by pixel, either with `pair.framework` or with the same box drawn
 * without an icon or text, so a differing pixel shows where something was drawn. The fixture makes
 * `pair.ours` the desktop default for each test's lifetime, which is how windows made inside the
 * framework, such as the native message box, pick it up.
 */
#include "tests/editor/lookandfeel/LookAndFeelRig.h"

namespace tavrelin::test
{
namespace
{

// Alert windows take their look-and-feel from the desktop's default when
// they are made, as the framework's message boxes do.
class LookAndFeelAlerts : public testing::Test
{
protected:
    // `pair` is built before this body runs and destroyed after the destructor's body, so the
    // default never points at a dead look-and-feel.
    LookAndFeelAlerts() { juce::LookAndFeel::setDefaultLookAndFeel (&pair.ours); }
    ~LookAndFeelAlerts() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Only direct children that are text buttons are kept, in child order; the test below pairs
    // two windows' buttons by index, so both must add them in the same order.
    std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& window)
    {
        std::vector<juce::TextButton*> buttons;
        for (auto* child : window.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                buttons.push_back (b);
        return buttons;
    }

    // Same height as the message font checked below, wrapped at 300 px; empty text gives an empty
    // layout, so `drawBox` then draws only the box and its icon.
    static juce::TextLayout layoutOf (const juce::String& text)
    {
        juce::AttributedString s;
        s.append (text, juce::Font (16.0f), juce::Colours::white);
        s.setJustification (juce::Justification::topLeft);
        juce::TextLayout layout;
        layout.createLayout (s, 300.0f);
        return layout;
    }

    // The image takes the alert's size, so two drawings of the same alert always line up pixel for
    // pixel.
    juce::Image drawBox (juce::LookAndFeel& lf, juce::AlertWindow& alert, juce::Rectangle<int> textArea,
                         const juce::String& text = {})
    {
        auto layout = layoutOf (text);
        return render (alert.getWidth(), alert.getHeight(), [&] (juce::Graphics& g)
        {
            lf.drawAlertBox (g, alert, textArea, layout);
        });
    }

    LookAndFeelPair pair;
};

TEST_F (LookAndFeelAlerts, FontsAndButtonHeightAreTheFrameworksSizes)
{
    EXPECT_EQ (pair.ours.getAlertWindowButtonHeight(), 40);

    struct Case { juce::Font font; float height; bool bold; };
    for (const auto& c : { Case { pair.ours.getAlertWindowTitleFont(), 18.0f, true },
                           Case { pair.ours.getAlertWindowMessageFont(), 16.0f, false },
                           Case { pair.ours.getAlertWindowFont(), 14.0f, false } })
    {
        SCOPED_TRACE (c.height);
        EXPECT_EQ (c.font.getHeight(), c.height);
        EXPECT_EQ (c.font.isBold(), c.bold);
        EXPECT_FALSE (c.font.isItalic());
        // The default sans-serif name, which the panel points at its own typeface.
        EXPECT_EQ (c.font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    }
}

TEST_F (LookAndFeelAlerts, WindowIsTheBaseLayoutGrownWithItsButtonsMovedDown)
{
    for (const int numButtons : { 1, 2 })
    {
        SCOPED_TRACE (numButtons);
        // The qualified call skips the override and gives the base layout on the same object, the
        // reference each expectation below is measured from.
        std::unique_ptr<juce::AlertWindow> base (pair.ours.juce::LookAndFeel_V2::createAlertWindow (
            "Error whilst loading", "Couldn't read from the specified file!", "OK", "Cancel", {},
            juce::MessageBoxIconType::WarningIcon, numButtons, nullptr));
        std::unique_ptr<juce::AlertWindow> ours (pair.ours.createAlertWindow (
            "Error whilst loading", "Couldn't read from the specified file!", "OK", "Cancel", {},
            juce::MessageBoxIconType::WarningIcon, numButtons, nullptr));

        EXPECT_EQ (&ours->getLookAndFeel(), &pair.ours);
        // Grown by 50 each way about the same centre, so a 300 by 150 base becomes 350 by 200,
        // moved 25 left and 25 up.
        EXPECT_EQ (ours->getBounds(), base->getBounds().withSizeKeepingCentre (base->getWidth() + 50,
                                                                               base->getHeight() + 50));

        const auto ourButtons = buttonsOf (*ours);
        const auto baseButtons = buttonsOf (*base);
        ASSERT_EQ (ourButtons.size(), (size_t) numButtons);
        ASSERT_EQ (baseButtons.size(), (size_t) numButtons);

        for (size_t i = 0; i < ourButtons.size(); ++i)
        {
            // In local coordinates the growth puts everything 25 further right; buttons go a
            // further 40 down. A base button at (100, 110) should sit at (125, 150).
            EXPECT_EQ (ourButtons[i]->getBounds(), baseButtons[i]->getBounds() + juce::Point<int> (25, 40));
            EXPECT_EQ (ourButtons[i]->getHeight(), 40);
            EXPECT_TRUE (ours->getLocalBounds().contains (ourButtons[i]->getBounds()));
        }
    }
}

TEST_F (LookAndFeelAlerts, NativeMessageBoxOnThisPlatformIsThisLookAndFeelsAlertWindow)
{
    // The preset bar's failure message: no icon, one "OK" button.
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "message",
                                                 "preset file not loaded", nullptr, nullptr);

    // The message box is taken as the top modal component right after the call and owned from
    // here, so it is deleted when the test ends.
    std::unique_ptr<juce::AlertWindow> shown (
        dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0)));
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (&shown->getLookAndFeel(), &pair.ours);
    EXPECT_TRUE (shown->isShowing());

    std::unique_ptr<juce::AlertWindow> made (pair.ours.createAlertWindow (
        "message", "preset file not loaded", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
    // Same bounds as a window made directly shows that the message box went through this
    // look-and-feel's `createAlertWindow`.
    EXPECT_EQ (shown->getBounds(), made->getBounds());

    // Where a click reaches "OK": centred, its top at 0.95 of the height
    // the window had before it grew by 50.
    const auto buttons = buttonsOf (*shown);
    ASSERT_EQ (buttons.size(), (size_t) 1);
    EXPECT_EQ (buttons[0]->getButtonText(), "OK");
    EXPECT_NEAR (buttons[0]->getBounds().getCentreX(), shown->getWidth() / 2, 1);
    // For a shown height of 250 the top is round(200 * 0.95) = 190.
    EXPECT_EQ (buttons[0]->getY(), juce::roundToInt ((float) (shown->getHeight() - 50) * 0.95f));
}

TEST_F (LookAndFeelAlerts, VeryLongMessageWrapsAndTheBoxStaysOnScreen)
{
    const auto message = juce::String::repeatedString ("The preset file could not be read. ", 400);
    std::unique_ptr<juce::AlertWindow> window (pair.ours.createAlertWindow (
        "message", message, "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));

    // The usable area of the primary display is the limit the wrapped box must fit in.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_TRUE (screen.contains (window->getBounds())) << window->getBounds().toString() << " on " << screen.toString();
    // Text wider than twenty window widths cannot fit on one line, so a box that fits proves the
    // message wrapped.
    EXPECT_GT (pair.ours.getAlertWindowMessageFont().getStringWidthFloat (message), 20.0f * (float) window->getWidth());
    // The width is capped at 70% of the screen, plus the 50 the window grows by.
    EXPECT_LE (window->getWidth(), (int) ((float) screen.getWidth() * 0.7f) + 50);

    std::unique_ptr<juce::AlertWindow> shortOne (pair.ours.createAlertWindow (
        "message", "The preset file could not be read.", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
    // At least 200 px taller than a one-line box shows the wrapped lines were given room.
    EXPECT_GT (window->getHeight(), shortOne->getHeight() + 200);

    const auto buttons = buttonsOf (*window);
    ASSERT_EQ (buttons.size(), (size_t) 1);
    EXPECT_TRUE (window->getLocalBounds().contains (buttons[0]->getBounds()));
}

TEST_F (LookAndFeelAlerts, BoxDrawsAsTheFrameworkForEveryIconAndButtonCount)
{
    using Icon = juce::MessageBoxIconType;

    for (const auto icon : { Icon::NoIcon, Icon::WarningIcon, Icon::InfoIcon, Icon::QuestionIcon })
    {
        for (const int numButtons : { 1, 2, 3 })
        {
            SCOPED_TRACE (juce::String ((int) icon) + ", " + juce::String (numButtons) + " buttons");
            juce::AlertWindow alert ("message", "preset file not loaded", icon);
            for (int i = 0; i < numButtons; ++i)
                alert.addButton ("Button " + juce::String (i), i);
            alert.setSize (420, 180);

            const juce::Rectangle<int> textArea (10, 10, 400, 40);
            // Four icon kinds by three button counts gives twelve drawings, each of which must
            // match the framework's exactly.
            EXPECT_EQ (countDifferingPixels (drawBox (pair.ours, alert, textArea, "preset file not loaded"),
                                             drawBox (pair.framework, alert, textArea, "preset file not loaded")),
                       0);
        }
    }
}

TEST_F (LookAndFeelAlerts, IconIsSizedByTheWindowAndTheTextArea)
{
    // The icon square starts a tenth of its size above and left of the
    // window; a warning triangle's lower edge is at size * 0.9. Pixels at
    // x = 10 lie inside the triangle down to just above that edge.
    struct Case
    {
        const char* what;
        int height, numButtons, textAreaHeight;
        int insideY, belowY;
    };

    // From the formula above: 118 at -11 puts the lower edge near 95, beyond a 100-high window, so
    // -1 skips the check below; 70 at -7 puts it near 56, under row 66; 130 at -13 near 104, under
    // row 121.
    for (const auto& c : { Case { "100 high: 118 at (-11, -11)", 100, 1, 60, 90, -1 },
                           Case { "two buttons: the same", 100, 2, 20, 90, -1 },
                           Case { "three buttons, 20-pixel text: 70 at (-7, -7)", 100, 3, 20, 55, 66 },
                           Case { "very tall: at most 130, at (-13, -13)", 1000, 1, 60, 110, 121 } })
    {
        SCOPED_TRACE (c.what);
        juce::AlertWindow warning ("message", {}, juce::MessageBoxIconType::WarningIcon);
        juce::AlertWindow plain ("message", {}, juce::MessageBoxIconType::NoIcon);
        for (auto* alert : { &warning, &plain })
        {
            for (int i = 0; i < c.numButtons; ++i)
                alert->addButton ("B" + juce::String (i), i);
            alert->setSize (300, c.height);
        }

        const juce::Rectangle<int> textArea (10, 10, 280, c.textAreaHeight);
        const auto withIcon = drawBox (pair.ours, warning, textArea);
        const auto without = drawBox (pair.ours, plain, textArea);

        // A differing pixel means the icon covers it, since the two windows differ only in their
        // icon.
        EXPECT_NE (withIcon.getPixelAt (10, c.insideY), without.getPixelAt (10, c.insideY));
        // A matching pixel just under the lower edge bounds the icon's size from above.
        if (c.belowY >= 0)
        {
            EXPECT_EQ (withIcon.getPixelAt (10, c.belowY), without.getPixelAt (10, c.belowY));
        }
    }
}

TEST_F (LookAndFeelAlerts, WarningGlyphIsCutOutOfTheTriangle)
{
    juce::AlertWindow warning ("message", {}, juce::MessageBoxIconType::WarningIcon);
    juce::AlertWindow plain ("message", {}, juce::MessageBoxIconType::NoIcon);
    warning.setSize (300, 1000);
    plain.setSize (300, 1000);

    const juce::Rectangle<int> textArea (10, 10, 280, 60);
    const auto withIcon = drawBox (pair.ours, warning, textArea);
    const auto without = drawBox (pair.ours, plain, textArea);

    // Down the triangle's middle (x = -13 + 65): shape, the bar of the "!"
    // as a hole, shape, its dot as a hole, shape.
    juce::String runs;
    // Column 52 is the middle of a 130-wide square starting at -13; rows 1 to 116 cover the
    // triangle down past its lower edge.
    for (int y = 1; y < 117; ++y)
    {
        const auto mark = withIcon.getPixelAt (52, y) == without.getPixelAt (52, y) ? '.' : '#';
        // A mark is appended only when it changes, so `runs` records the alternations and not
        // their lengths.
        if (runs.getLastCharacter() != mark)
            runs << juce::String::charToString (mark);
    }
    EXPECT_EQ (runs, "#.#.#");
}

TEST_F (LookAndFeelAlerts, MessageStartsAfterTheIconsSpace)
{
    struct Case { juce::MessageBoxIconType icon; int firstColumn; };
    // The text must start within 3 px after `firstColumn`: from the left edge with no icon, past
    // the icon's space with one.
    for (const auto& c : { Case { juce::MessageBoxIconType::NoIcon, 1 },
                           Case { juce::MessageBoxIconType::InfoIcon, 81 } })
    {
        SCOPED_TRACE (c.firstColumn);
        juce::AlertWindow alert ("message", {}, c.icon);
        alert.setSize (400, 200);
        const juce::Rectangle<int> textArea (10, 10, 380, 60);

        const auto withText = drawBox (pair.ours, alert, textArea, "Hello");
        const auto withoutText = drawBox (pair.ours, alert, textArea);

        int leftmost = -1;
        // Both loops end at the first differing column: the outer one by its condition and the
        // inner one by the break.
        for (int x = 0; x < 400 && leftmost < 0; ++x)
            for (int y = 30; y < 60; ++y)
                if (withText.getPixelAt (x, y) != withoutText.getPixelAt (x, y))
                {
                    leftmost = x;
                    break;
                }

        EXPECT_GE (leftmost, c.firstColumn);
        EXPECT_LE (leftmost, c.firstColumn + 3);
    }
}

} // namespace
} // namespace tavrelin::test
