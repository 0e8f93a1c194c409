// The operations that keep the framework's drawing must draw what
// juce::LookAndFeel_V4 draws, pixel for pixel: the base class LookAndFeel_V3
// draws most of them differently, so a missing or mistyped override shows.

#include "tests/editor/lookandfeel/LookAndFeelRig.h"

#include <cmath>

namespace tavrelin::test
{
namespace
{

// One drawing to compare: name labels failures, width and height size the image, and draw takes
// the look-and-feel so the same calls can run against both sides of the pair.
struct DrawingCase
{
    juce::String name;
    int width, height;
    std::function<void (juce::LookAndFeel&, juce::Graphics&)> draw;
};

// For each case, renders the drawing once with pair.ours and once with pair.framework. The
// framework's image must not be blank, otherwise an empty drawing would match trivially. Then not
// a single pixel may differ. Failures use EXPECT, so every case is still checked.
void expectSameAsFramework (LookAndFeelPair& pair, const std::vector<DrawingCase>& cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto ours = render (c.width, c.height, [&] (juce::Graphics& g) { c.draw (pair.ours, g); });
        const auto framework = render (c.width, c.height, [&] (juce::Graphics& g) { c.draw (pair.framework, g); });

        EXPECT_FALSE (isBlank (framework)) << "the case draws nothing, so it proves nothing";
        EXPECT_EQ (countDifferingPixels (ours, framework), 0);
    }
}

// FilePreviewComponent has a pure virtual selectedFileChanged, so a concrete class is needed to
// pass a preview to layoutFileBrowserComponent. Only the preview's bounds are read.
class SilentPreview : public juce::FilePreviewComponent
{
public:
    void selectedFileChanged (const juce::File&) override {}
};

TEST (LookAndFeelFrameworkDrawing, ScrollBarsTextEditorsLabelsAndLevelMetersDrawAsTheFramework)
{
    LookAndFeelPair pair;

    // One vertical scroll bar serves both orientations: drawScrollbar is told the orientation and
    // the drawn size explicitly.
    juce::ScrollBar scrollBar (true);
    scrollBar.setSize (12, 200);

    juce::TextEditor editor, disabledEditor, readOnlyEditor, alertEditor;
    for (auto* e : { &editor, &disabledEditor, &readOnlyEditor, &alertEditor })
    {
        e->setSize (160, 24);
        e->setText ("Some text");
    }
    disabledEditor.setEnabled (false);
    readOnlyEditor.setReadOnly (true);
    juce::AlertWindow alert ("title", "message", juce::MessageBoxIconType::NoIcon);
    // Inside an AlertWindow, the editor covers drawing that depends on its parent being an alert
    // window.
    alert.addAndMakeVisible (alertEditor);

    juce::Label label ("caption", "Decay"), disabledLabel ("caption", "Decay");
    for (auto* l : { &label, &disabledLabel })
    {
        l->setSize (120, 20);
        l->setJustificationType (juce::Justification::centred);
        // An explicit green outline gives drawLabel an outline to draw, so differences in it show.
        l->setColour (juce::Label::outlineColourId, juce::Colours::green);
    }
    disabledLabel.setEnabled (false);

    // The look-and-feel is attached to the component for the drawing, so colour lookups on the
    // component resolve against the look-and-feel being tested. It is detached afterwards, so the
    // component does not keep pointing at it.
    auto drawEditor = [] (juce::TextEditor& e)
    {
        return [&e] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            e.setLookAndFeel (&lf);
            lf.fillTextEditorBackground (g, e.getWidth(), e.getHeight(), e);
            lf.drawTextEditorOutline (g, e.getWidth(), e.getHeight(), e);
            e.setLookAndFeel (nullptr);
        };
    };

    auto drawLabel = [] (juce::Label& l)
    {
        return [&l] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            l.setLookAndFeel (&lf);
            lf.drawLabel (g, l);
            l.setLookAndFeel (nullptr);
        };
    };

    auto scrollBarCase = [&scrollBar] (bool vertical, bool over)
    {
        return [&scrollBar, vertical, over] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            scrollBar.setLookAndFeel (&lf);
            // The thumb starts at 40 and is 60 long. The mouse is never down.
            lf.drawScrollbar (g, scrollBar, 0, 0, vertical ? 12 : 200, vertical ? 200 : 12,
                              vertical, 40, 60, over, false);
            scrollBar.setLookAndFeel (nullptr);
        };
    };

    auto meter = [] (float level)
    {
        return [level] (juce::LookAndFeel& lf, juce::Graphics& g) { lf.drawLevelMeter (g, 100, 12, level); };
    };

    expectSameAsFramework (pair, {
        { "vertical scroll bar", 12, 200, scrollBarCase (true, false) },
        { "vertical scroll bar under the mouse", 12, 200, scrollBarCase (true, true) },
        { "horizontal scroll bar", 200, 12, scrollBarCase (false, false) },
        { "text editor", 160, 24, drawEditor (editor) },
        { "disabled text editor", 160, 24, drawEditor (disabledEditor) },
        { "read-only text editor", 160, 24, drawEditor (readOnlyEditor) },
        { "text editor in an alert window", 160, 24, drawEditor (alertEditor) },
        { "label", 120, 20, drawLabel (label) },
        { "disabled label", 120, 20, drawLabel (disabledLabel) },
        { "level meter, silent", 100, 12, meter (0.0f) },
        { "level meter, half", 100, 12, meter (0.5f) },
        { "level meter, full", 100, 12, meter (1.0f) },
    });

    // Only ours is checked: the default scroll bar width is 8 pixels.
    EXPECT_EQ (pair.ours.getDefaultScrollbarWidth(), 8);
}

TEST (LookAndFeelFrameworkDrawing, FullLevelMeterLightsItsLastBlockRed)
{
    LookAndFeelPair pair;
    const auto full = render (100, 12, [&] (juce::Graphics& g) { pair.ours.drawLevelMeter (g, 100, 12, 1.0f); });
    const auto half = render (100, 12, [&] (juce::Graphics& g) { pair.ours.drawLevelMeter (g, 100, 12, 0.5f); });

    // Seven blocks of (100 - 4) / 7 pixels from x = 2: the last one is
    // centred near x = 91, the first near x = 9.
    EXPECT_EQ (full.getPixelAt (91, 6), stored (juce::Colours::red));
    // Every lit block except the last one is drawn in the slider's thumb colour.
    const auto thumb = pair.ours.findColour (juce::Slider::thumbColourId);
    EXPECT_EQ (full.getPixelAt (9, 6), stored (thumb));
    // The expected unlit colour is rendered, not computed: background, then thumb colour at alpha
    // 128, in a 1 x 1 image. This way blending and rounding match the drawing exactly.
    const auto unlit = render (1, 1, [&] (juce::Graphics& g)
    {
        g.fillAll (pair.ours.findColour (juce::ResizableWindow::backgroundColourId));
        g.fillAll (thumb.withAlpha ((juce::uint8) 128));
    });
    // At level 0.5 the last block stays unlit.
    EXPECT_EQ (half.getPixelAt (91, 6), unlit.getPixelAt (0, 0));
}

TEST (LookAndFeelFrameworkDrawing, TickAndCrossShapesAreTheFrameworksOutlines)
{
    LookAndFeelPair pair;

    for (const auto height : { 1.0f, 10.0f, 17.5f })
    {
        SCOPED_TRACE (height);
        // Path's operator== compares the paths themselves. Heights include 1 and a fractional
        // 17.5.
        EXPECT_TRUE (pair.ours.getTickShape (height) == pair.framework.getTickShape (height));
        EXPECT_TRUE (pair.ours.getCrossShape (height) == pair.framework.getCrossShape (height));
    }
}

TEST (LookAndFeelFrameworkDrawing, PopupMenusAndMenuBarsDrawAsTheFramework)
{
    LookAndFeelPair pair;
    const juce::Rectangle<int> area (0, 0, 220, 26);

    // The icon and the colour are built anew inside each drawing. The colour is passed as the
    // item's own text colour only when ownColour is set.
    auto item = [area] (bool separator, bool active, bool highlighted, bool ticked, bool subMenu,
                        juce::String shortcut, bool withIcon, bool ownColour)
    {
        return [=] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            juce::DrawableRectangle icon;
            icon.setRectangle (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
            icon.setFill (juce::Colours::orange);
            const auto colour = juce::Colours::cyan;

            lf.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, subMenu,
                                  "Audio/MIDI Settings...", shortcut,
                                  withIcon ? &icon : nullptr, ownColour ? &colour : nullptr);
        };
    };

    juce::MenuBarComponent menuBar, disabledMenuBar;
    menuBar.setSize (300, 24);
    // Both bars are 300 x 24, the size the background drawing is told. Disabling the second covers
    // items of a disabled bar.
    disabledMenuBar.setSize (300, 24);
    disabledMenuBar.setEnabled (false);

    auto bar = [] (juce::MenuBarComponent& m, bool over)
    {
        return [&m, over] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            m.setLookAndFeel (&lf);
            lf.drawMenuBarBackground (g, 300, 24, over, m);
            m.setLookAndFeel (nullptr);
        };
    };

    auto barItem = [] (juce::MenuBarComponent& m, bool over, bool open)
    {
        return [&m, over, open] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            m.setLookAndFeel (&lf);
            // Item index 0. Mouse-over is passed both for the item and for the bar.
            lf.drawMenuBarItem (g, 80, 24, 0, "Options", over, open, over, m);
            m.setLookAndFeel (nullptr);
        };
    };

    expectSameAsFramework (pair, {
        { "separator", 220, 26, item (true, true, false, false, false, {}, false, false) },
        { "plain item", 220, 26, item (false, true, false, false, false, {}, false, false) },
        { "highlighted item", 220, 26, item (false, true, true, false, false, {}, false, false) },
        { "inactive highlighted item", 220, 26, item (false, false, true, false, false, {}, false, false) },
        { "ticked item", 220, 26, item (false, true, false, true, false, {}, false, false) },
        { "item with a sub-menu", 220, 26, item (false, true, false, false, true, {}, false, false) },
        { "item with a shortcut", 220, 26, item (false, true, false, false, false, "Ctrl+S", false, false) },
        { "item with an icon", 220, 26, item (false, true, false, true, false, {}, true, false) },
        { "item in its own colour", 220, 26, item (false, true, false, false, false, {}, false, true) },
        { "menu bar", 300, 24, bar (menuBar, false) },
        { "menu bar item", 80, 24, barItem (menuBar, false, false) },
        { "menu bar item under the mouse", 80, 24, barItem (menuBar, true, false) },
        { "open menu bar item", 80, 24, barItem (menuBar, false, true) },
        { "menu bar item of a disabled bar", 80, 24, barItem (disabledMenuBar, false, false) },
    });
}

TEST (LookAndFeelFrameworkDrawing, IdealPopupMenuItemSizeMeasuresTheTextWithTheFontsFloatWidth)
{
    LookAndFeelPair pair;

    struct Separator { int standardHeight, width, height; };
    // Separators are always 50 wide. A standard height of 24 gives 24 / 10 = 2. A height of 0, or
    // a negative one such as -5, gives 10.
    for (const auto& s : { Separator { 0, 50, 10 }, Separator { 24, 50, 2 }, Separator { -5, 50, 10 } })
    {
        int width = -1, height = -1;
        pair.ours.getIdealPopupMenuItemSize ("ignored", true, s.standardHeight, width, height);
        EXPECT_EQ (width, s.width) << "standard height " << s.standardHeight;
        EXPECT_EQ (height, s.height) << "standard height " << s.standardHeight;
    }

    const juce::String text ("Audio/MIDI Settings...");

    struct Item { int standardHeight; float fontHeight; int height; };
    // The menu font is 17 high; a standard height of 26 allows up to 20, one
    // of 13 shrinks it to 10; with no standard height the item is 17 x 1.3.
    for (const auto& item : { Item { 26, 17.0f, 26 }, Item { 13, 10.0f, 13 }, Item { 0, 17.0f, 22 } })
    {
        SCOPED_TRACE (item.standardHeight);
        int width = -1, height = -1;
        pair.ours.getIdealPopupMenuItemSize (text, false, item.standardHeight, width, height);

        // Expected width is the font's float width rounded up, plus twice the item height. For
        // standard height 26 that is ceil(width) + 52.
        const auto textWidth = juce::Font (item.fontHeight).getStringWidthFloat (text);
        EXPECT_EQ (height, item.height);
        EXPECT_EQ (width, (int) std::ceil (textWidth) + 2 * item.height);
    }
}

TEST (LookAndFeelFrameworkDrawing, IdealPopupMenuItemWidthCountsTheFontsExtraKerning)
{
    // A menu font with extra kerning: the measure must be the font's own
    // width (advances plus kerning), rounded up, not the bare advances.
    struct KernedMenus : MoravenLookAndFeel_V1
    {
        // A kerning factor of 0.1 at height 17 widens the text well beyond the plain font's width.
        juce::Font getPopupMenuFont() override { return juce::Font (17.0f).withExtraKerningFactor (0.1f); }
    };
    KernedMenus lf;

    const juce::String text ("Load preset");
    int width = -1, height = -1;
    lf.getIdealPopupMenuItemSize (text, false, 26, width, height);

    const auto kerned = lf.getPopupMenuFont().getStringWidthFloat (text);
    // 52 is twice the standard height of 26.
    EXPECT_EQ (width, (int) std::ceil (kerned) + 52);
    // Guards that the kerning really matters: it adds more than 10 pixels, so a measure without it
    // would fail the check above.
    EXPECT_GT (kerned, juce::Font (17.0f).getStringWidthFloat (text) + 10.0f);
}

TEST (LookAndFeelFrameworkDrawing, FileBrowserRowsAndGoUpButtonDrawAsTheFramework)
{
    LookAndFeelPair pair;

    juce::TimeSliceThread thread ("file list");
    // The list has no filter and the thread is never started, so it stays empty. The
    // FileListComponent only provides a component for the row drawing.
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setSize (500, 200);

    juce::Image icon (juce::Image::ARGB, 16, 16, true);
    icon.clear (icon.getBounds(), juce::Colours::magenta);

    auto row = [&] (int width, bool directory, bool selected, bool withIcon)
    {
        return [&, width, directory, selected, withIcon] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            list.setLookAndFeel (&lf);
            // Row index 3. The 500-wide case leaves room for the size and time columns.
            lf.drawFileBrowserRow (g, width, 22, juce::File ("/tmp/kit.tvp"), "kit.tvp", withIcon ? &icon : nullptr,
                                   "1.2 KB", "12 Dec 2026 18:00", directory, selected, 3, list);
            list.setLookAndFeel (nullptr);
        };
    };

    // The unique_ptrs own the buttons the look-and-feels create.
    std::unique_ptr<juce::Button> ourUp (pair.ours.createFileBrowserGoUpButton());
    std::unique_ptr<juce::Button> frameworkUp (pair.framework.createFileBrowserGoUpButton());
    EXPECT_EQ (ourUp->getName(), "up");
    EXPECT_NE (dynamic_cast<juce::DrawableButton*> (ourUp.get()), nullptr);

    // The button's background is the buttons' own drawing; the arrow is this one's.
    auto upButton = [&] (juce::LookAndFeel& lf, juce::Graphics& g)
    {
        // Chooses the button created by the look-and-feel being drawn, by comparing addresses.
        auto& button = dynamic_cast<juce::DrawableButton&> ((&lf == &pair.ours) ? *ourUp : *frameworkUp);
        button.getNormalImage()->drawWithin (g, { 0.0f, 0.0f, 44.0f, 22.0f }, juce::RectanglePlacement::centred, 1.0f);
    };

    expectSameAsFramework (pair, {
        { "file row", 300, 22, row (300, false, false, false) },
        { "selected file row", 300, 22, row (300, false, true, false) },
        { "wide file row with size and time", 500, 22, row (500, false, false, false) },
        { "folder row", 300, 22, row (300, true, false, false) },
        { "row with its own icon", 300, 22, row (300, false, true, true) },
        { "go-up button", 44, 22, upButton },
    });
}

TEST (LookAndFeelFrameworkDrawing, FileBrowserLayoutPlacesEveryPartAsTheFramework)
{
    LookAndFeelPair pair;

    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        juce::File::getSpecialLocation (juce::File::tempDirectory), nullptr, nullptr);
    browser.setSize (600, 400);

    juce::TimeSliceThread thread ("file list");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    SilentPreview preview;
    juce::ComboBox pathBox;
    juce::TextEditor filenameBox;
    juce::TextButton upButton;

    for (const bool withPreview : { false, true })
    {
        SCOPED_TRACE (withPreview ? "with a preview" : "without a preview");
        // Lays out with the given look-and-feel, then returns the bounds of all five parts in a
        // fixed order, so vector equality compares them part by part.
        auto layout = [&] (juce::LookAndFeel& lf)
        {
            lf.layoutFileBrowserComponent (browser, &list, withPreview ? &preview : nullptr,
                                           &pathBox, &filenameBox, &upButton);
            return std::vector<juce::Rectangle<int>> { list.getBounds(), preview.getBounds(), pathBox.getBounds(),
                                                       filenameBox.getBounds(), upButton.getBounds() };
        };

        // Clears the preview's bounds before each layout. In the no-preview case, both layouts
        // then read the same empty bounds rather than whatever the previous layout left.
        preview.setBounds ({});
        const auto framework = layout (pair.framework);
        preview.setBounds ({});
        const auto ours = layout (pair.ours);
        EXPECT_EQ (ours, framework);
    }

    // The framework's numbers: 20-pixel side margins, 22-pixel rows, a
    // 50-pixel column for the up button.
    EXPECT_EQ (pathBox.getBounds(), juce::Rectangle<int> (20, 5, 510, 22));
    EXPECT_EQ (upButton.getBounds(), juce::Rectangle<int> (536, 5, 44, 22));
    EXPECT_EQ (filenameBox.getBounds(), juce::Rectangle<int> (40, 373, 540, 22));
}

TEST (LookAndFeelFrameworkDrawing, ToolbarsDrawAsTheFramework)
{
    LookAndFeelPair pair;

    juce::Toolbar horizontal, vertical;
    horizontal.setSize (300, 40);
    vertical.setSize (40, 300);
    // Only the second toolbar is vertical, so paintToolbarBackground is checked in both
    // orientations.
    vertical.setVertical (true);

    // Each button gets an empty rectangle drawable as its image and no toggled image. Only their
    // labels are drawn.
    juce::ToolbarButton button (1, "Save", std::make_unique<juce::DrawableRectangle>(), nullptr);
    juce::ToolbarButton disabledButton (2, "Save", std::make_unique<juce::DrawableRectangle>(), nullptr);
    disabledButton.setEnabled (false);

    auto background = [] (juce::Toolbar& t)
    {
        return [&t] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            t.setLookAndFeel (&lf);
            lf.paintToolbarBackground (g, t.getWidth(), t.getHeight(), t);
            t.setLookAndFeel (nullptr);
        };
    };

    auto label = [] (juce::ToolbarItemComponent& item, int height)
    {
        return [&item, height] (juce::LookAndFeel& lf, juce::Graphics& g)
        {
            item.setLookAndFeel (&lf);
            // The label area is 60 wide. Height 40 gives room for the text to take two lines.
            lf.paintToolbarButtonLabel (g, 0, 0, 60, height, "Save preset", item);
            item.setLookAndFeel (nullptr);
        };
    };

    expectSameAsFramework (pair, {
        { "horizontal toolbar", 300, 40, background (horizontal) },
        { "vertical toolbar", 40, 300, background (vertical) },
        { "toolbar label", 60, 14, label (button, 14) },
        { "two-line toolbar label", 60, 40, label (button, 40) },
        { "disabled toolbar label", 60, 14, label (disabledButton, 14) },
    });
}

} // namespace
} // namespace tavrelin::test
