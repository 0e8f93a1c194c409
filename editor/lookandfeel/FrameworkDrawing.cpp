/*
 * Overrides framework drawing hooks for scrollbars, text editors, the file browser, pop-up menus,
 * the menu bar, toolbars and the level meter, and builds the tick and cross shapes. Most drawing
 * methods look up colours by framework colour id, on the component or on this look-and-feel, so
 * they follow whatever applyColourScheme last wrote. drawPopupMenuItem draws the tick from
 * getTickShape. Its font cap of row height / 1.3 is mirrored by getIdealPopupMenuItemSize, so a
 * measured item fits the text drawn in it. drawFileBrowserRow and drawLabel only forward to
 * LookAndFeel_V2.
 */
#include "editor/lookandfeel/MoravenLookAndFeel_V1.h"

#include <cmath>

// The base is LookAndFeel_V3, whose versions of several of these look dated;
// each operation here is the framework's current drawing, carried by this
// class because it cannot derive from LookAndFeel_V4.

namespace tavrelin
{

//==============================================================================
juce::Path MoravenLookAndFeel_V1::getTickShape (float height)
{
    // Serialised path data for juce::Path::loadPathFromData. It is static, so one copy serves
    // every call.
    static const unsigned char pathData[] = { 110,109,32,210,202,64,126,183,148,64,108,39,244,247,64,245,76,124,64,108,178,131,27,65,246,76,252,64,108,175,242,4,65,246,76,252,
        64,108,236,5,68,65,0,0,160,180,108,240,150,90,65,21,136,52,63,108,48,59,16,65,0,0,32,65,108,32,210,202,64,126,183,148,64, 99,101,0,0 };

    juce::Path path;
    path.loadPathFromData (pathData, sizeof (pathData));
    // Fits the shape, centred and with its proportions kept, inside a box twice as wide as it is
    // tall. Callers may rescale it again, as drawPopupMenuItem does after asking for height 1.
    path.scaleToFit (0, 0, height * 2.0f, height, true);

    return path;
}

juce::Path MoravenLookAndFeel_V1::getCrossShape (float height)
{
    // Serialised path data in the same format as the tick's, read the same way.
    static const unsigned char pathData[] = { 110,109,51,51,255,66,0,0,0,0,108,205,204,13,67,51,51,99,65,108,0,0,170,66,205,204,141,66,108,51,179,13,67,52,51,255,66,108,0,0,255,
        66,205,204,13,67,108,205,204,141,66,0,0,170,66,108,52,51,99,65,51,179,13,67,108,0,0,0,0,51,51,255,66,108,205,204,98,66, 204,204,141,66,108,0,0,0,0,51,51,99,65,108,51,51,
        99,65,0,0,0,0,108,205,204,141,66,205,204,98,66,108,51,51,255,66,0,0,0,0,99,101,0,0 };

    juce::Path path;
    path.loadPathFromData (pathData, sizeof (pathData));
    // Same fitting as getTickShape: height * 2 wide, height tall, proportions kept.
    path.scaleToFit (0, 0, height * 2.0f, height, true);

    return path;
}

//==============================================================================
void MoravenLookAndFeel_V1::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y,
                                           int width, int height, bool isScrollbarVertical,
                                           int thumbStartPosition, int thumbSize,
                                           bool isMouseOver, bool /*isMouseDown*/)
{
    // The thumb spans the whole track across its width, while its start and length along the bar
    // come from the ScrollBar.
    juce::Rectangle<int> thumbBounds;

    if (isScrollbarVertical)
        thumbBounds = { x, thumbStartPosition, width, thumbSize };
    else
        thumbBounds = { thumbStartPosition, y, thumbSize, height };

    const auto c = scrollbar.findColour (juce::ScrollBar::ColourIds::thumbColourId);
    g.setColour (isMouseOver ? c.brighter (0.25f) : c);
    // The thumb is inset 1 pixel all round with 4-pixel corners, so an 8-pixel vertical bar shows
    // a 6-pixel-wide thumb. The track itself is not painted here.
    g.fillRoundedRectangle (thumbBounds.reduced (1).toFloat(), 4.0f);
}

int MoravenLookAndFeel_V1::getDefaultScrollbarWidth()
{
    // Together with the 1-pixel inset in drawScrollbar, this makes the visible thumb 6 pixels
    // wide.
    return 8;
}

//==============================================================================
void MoravenLookAndFeel_V1::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                      juce::TextEditor& textEditor)
{
    // Inside an alert window an editor is a plain field with an underline.
    if (dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr)
    {
        // Fills the whole field, then draws only the bottom pixel row as an underline.
        // drawTextEditorOutline returns early for these editors, so the underline is their only
        // border.
        g.setColour (textEditor.findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (0, 0, width, height);

        g.setColour (textEditor.findColour (juce::TextEditor::outlineColourId));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    }
    else
    {
        // Editors outside an alert window keep the LookAndFeel_V2 fill, called by qualified name
        // so nothing between it and this class takes part.
        juce::LookAndFeel_V2::fillTextEditorBackground (g, width, height, textEditor);
    }
}

void MoravenLookAndFeel_V1::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                   juce::TextEditor& textEditor)
{
    // Alert-window editors already have their underline from fillTextEditorBackground.
    if (dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr)
        return;

    // A disabled editor gets no outline at all.
    if (! textEditor.isEnabled())
        return;

    // A focused, editable editor gets a 2-pixel focused outline, and focus held by a child counts
    // as well. A read-only editor keeps the 1-pixel outline even when focused.
    if (textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly())
    {
        g.setColour (textEditor.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (textEditor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);
    }
}

//==============================================================================
juce::Button* MoravenLookAndFeel_V1::createFileBrowserGoUpButton()
{
    // The arrow is drawn over the standard button background, and the new button is handed to the
    // caller.
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // The arrow runs upward from (50,100) to (50,0), with a 40-wide shaft, a 100-wide head and a
    // 50-long head. The button scales the image, so only these proportions matter.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    // The colour is read once here, so a later scheme change does not recolour this arrow.
    arrowImage.setFill (goUpButton->findColour (juce::TextButton::textColourOffId));
    arrowImage.setPath (arrowPath);

    // setImages keeps its own copy of the drawable, so the local arrowImage may go out of scope.
    goUpButton->setImages (&arrowImage);

    return goUpButton;
}

void MoravenLookAndFeel_V1::layoutFileBrowserComponent (juce::FileBrowserComponent& browserComp,
                                                        juce::DirectoryContentsDisplayComponent* fileListComponent,
                                                        juce::FilePreviewComponent* previewComp,
                                                        juce::ComboBox* currentPathBox,
                                                        juce::TextEditor* filenameBox,
                                                        juce::Button* goUpButton)
{
    constexpr int sectionHeight = 22;
    constexpr int buttonWidth = 50;

    // Leaves 20-pixel side margins and 5 pixels above and below. For a 600 x 400 browser, b is 560
    // x 390; after the two 22-pixel rows, the middle is 560 x 346.
    auto b = browserComp.getLocalBounds().reduced (20, 5);

    auto topSlice = b.removeFromTop (sectionHeight);
    auto bottomSlice = b.removeFromBottom (sectionHeight);

    // The path box takes all but the last 50 pixels of the top row. Of those 50, 6 are a gap and
    // 44 go to the go-up button.
    currentPathBox->setBounds (topSlice.removeFromLeft (topSlice.getWidth() - buttonWidth));

    topSlice.removeFromLeft (6);
    goUpButton->setBounds (topSlice);

    // The filename box is indented 20 pixels from the left of the bottom row.
    bottomSlice.removeFromLeft (20);
    filenameBox->setBounds (bottomSlice);

    // When present, the preview takes the right third of the middle, for example 186 of 560
    // pixels, leaving 374 for the list.
    if (previewComp != nullptr)
        previewComp->setBounds (b.removeFromRight (b.getWidth() / 3));

    // The list is placed only when the display object is also a Component. It loses 10 pixels at
    // the top and bottom.
    if (auto* listAsComp = dynamic_cast<juce::Component*> (fileListComponent))
        listAsComp->setBounds (b.reduced (0, 10));
}

void MoravenLookAndFeel_V1::drawFileBrowserRow (juce::Graphics& g, int width, int height,
                                                const juce::File& file, const juce::String& filename,
                                                juce::Image* icon,
                                                const juce::String& fileSizeDescription,
                                                const juce::String& fileTimeDescription,
                                                bool isDirectory, bool isItemSelected,
                                                int itemIndex, juce::DirectoryContentsDisplayComponent& dcc)
{
    // Forwards straight to the LookAndFeel_V2 version, bypassing any override in between.
    juce::LookAndFeel_V2::drawFileBrowserRow (g, width, height, file, filename, icon,
                                              fileSizeDescription, fileTimeDescription,
                                              isDirectory, isItemSelected, itemIndex, dcc);
}

//==============================================================================
void MoravenLookAndFeel_V1::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool isActive,
                                               bool isHighlighted, bool isTicked,
                                               bool hasSubMenu, const juce::String& text,
                                               const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // A separator is a 1-pixel line at the vertical middle, 5 pixels in from each side, in
        // text colour at 30% alpha. For a 9-pixel-high area, 4 rows are skipped, so the line lands
        // on row 4.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt (((float) r.getHeight() * 0.5f) - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A caller-given text colour wins over the menu's text colour. A highlighted active item still
    // switches to highlightedTextColourId.
    const auto textColour = (textColourToUse == nullptr ? findColour (juce::PopupMenu::textColourId)
                                                        : *textColourToUse);

    auto r = area.reduced (1);

    // Only active items get the highlight fill. A highlighted inactive item is drawn like any
    // other inactive one, at half alpha.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);

        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // Horizontal padding is 5 pixels, or width / 20 for items narrower than 100 pixels.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();

    // Caps the text height so the row keeps a margin: a 26-pixel row allows at most 20-pixel text.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // The left gutter is one cap wide, for example 20 pixels, and is reserved even with no icon or
    // tick, so all labels start at the same x.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // Only an icon adds a further half-cap gap before the text.
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        // A tick is drawn only when there is no icon. It is scaled into the gutter after a fifth
        // of the gutter width is removed from each side.
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0).toFloat(), true));
    }

    if (hasSubMenu)
    {
        // The arrow size follows the ascent of the uncapped menu font, not the capped font used
        // for the text.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();

        // The arrow's strip is cut from the right of r, so the text and shortcut are laid out to
        // its left.
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);

        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    // The label is fitted on one line. The shortcut is then right-aligned in the same r, so a long
    // label and its shortcut can overlap.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // Shortcut text uses three quarters of the item font height, squeezed horizontally to 95%.
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);

        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void MoravenLookAndFeel_V1::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                       int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        // A separator asks for 50 wide and a tenth of the standard height, or 10 when no standard
        // height is set.
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    // Caps the font at the standard height / 1.3 when one is set, like drawPopupMenuItem does, so
    // the width is measured with a comparable font. A standard height of 26 caps it at 20.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    // Without a standard height the row is 1.3 font heights: a 15-pixel font gives 19.5, rounded
    // to 20.
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);

    // Rounded up, so the item is never narrower than the text drawn in it.
    idealWidth = (int) std::ceil (font.getStringWidthFloat (text)) + idealHeight * 2;
}

void MoravenLookAndFeel_V1::drawMenuBarBackground (juce::Graphics& g, int width, int height,
                                                   bool /*isMouseOverBar*/, juce::MenuBarComponent& menuBar)
{
    // The bar colour is the button colour at 40% alpha. A slight contrast of it draws 1-pixel
    // lines on the top and bottom rows.
    const auto colour = menuBar.findColour (juce::TextButton::buttonColourId).withAlpha (0.4f);

    juce::Rectangle<int> r (width, height);

    g.setColour (colour.contrasting (0.15f));
    g.fillRect (r.removeFromTop (1));
    g.fillRect (r.removeFromBottom (1));

    // A vertical gradient from the colour at y 0 to 20% darker at the full height fills the rows
    // between the two lines.
    g.setGradientFill (juce::ColourGradient::vertical (colour, 0, colour.darker (0.2f), (float) height));
    g.fillRect (r);
}

void MoravenLookAndFeel_V1::drawMenuBarItem (juce::Graphics& g, int width, int height,
                                             int itemIndex, const juce::String& itemText,
                                             bool isMouseOverItem, bool isMenuOpen,
                                             bool /*isMouseOverBar*/, juce::MenuBarComponent& menuBar)
{
    // On a disabled bar the text is drawn at half alpha with no fill, whatever the hover or open
    // state.
    if (! menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::TextButton::textColourOffId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        // An open or hovered item fills its whole cell with the button-on colour and uses the on
        // text colour.
        g.fillAll (menuBar.findColour (juce::TextButton::buttonOnColourId));
        g.setColour (menuBar.findColour (juce::TextButton::textColourOnId));
    }
    else
    {
        g.setColour (menuBar.findColour (juce::TextButton::textColourOffId));
    }

    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    // The item text is centred and fitted onto one line.
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

//==============================================================================
void MoravenLookAndFeel_V1::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Forwards straight to the LookAndFeel_V2 label drawing.
    juce::LookAndFeel_V2::drawLabel (g, label);
}

//==============================================================================
void MoravenLookAndFeel_V1::paintToolbarBackground (juce::Graphics& g, int w, int h, juce::Toolbar& toolbar)
{
    const auto background = toolbar.findColour (juce::Toolbar::backgroundColourId);

    // The gradient runs left to right on a vertical toolbar and top to bottom on a horizontal one,
    // ending 20% darker at the far edge.
    g.setGradientFill ({ background, 0.0f, 0.0f,
                         background.darker (0.2f),
                         toolbar.isVertical() ? (float) w - 1.0f : 0.0f,
                         toolbar.isVertical() ? 0.0f : (float) h - 1.0f,
                         false });
    g.fillAll();
}

void MoravenLookAndFeel_V1::paintToolbarButtonLabel (juce::Graphics& g, int x, int y, int width, int height,
                                                     const juce::String& text, juce::ToolbarItemComponent& component)
{
    // An item shown inside a pop-up menu takes the menu's text colour.
    const auto baseTextColour = component.findParentComponentOfClass<juce::PopupMenu::CustomComponent>() != nullptr
                                    ? component.findColour (juce::PopupMenu::textColourId)
                                    : component.findColour (juce::Toolbar::labelTextColourId);

    // A disabled item draws its label at a quarter alpha.
    g.setColour (baseTextColour.withAlpha (component.isEnabled() ? 1.0f : 0.25f));

    // The font is 85% of the label height, capped at 14: a 10-pixel label gets 8.5.
    const auto fontHeight = juce::jmin (14.0f, (float) height * 0.85f);
    g.setFont (fontHeight);

    // The line limit is the height over the truncated font height, at least 1. A 40-pixel label
    // with a 14 font allows 2 lines.
    g.drawFittedText (text, x, y, width, height, juce::Justification::centred,
                      juce::jmax (1, height / (int) fontHeight));
}

//==============================================================================
void MoravenLookAndFeel_V1::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    constexpr float outerCornerSize = 3.0f;
    constexpr float outerBorderWidth = 2.0f;
    constexpr int totalBlocks = 7;
    constexpr float spacingFraction = 0.03f;

    // The meter background is a rounded rectangle in the window background colour.
    g.setColour (findColour (juce::ResizableWindow::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, outerCornerSize);

    const auto doubleOuterBorderWidth = 2.0f * outerBorderWidth;
    // The lit-block count is the level times 7, rounded: level 0.5 gives 3.5, which rounds to 4.
    // Levels above 1 still light at most 7 blocks, because the loop stops at totalBlocks.
    const auto numBlocks = juce::roundToInt ((float) totalBlocks * level);

    // The width minus a 2-pixel border each side is split into 7 cells, each block covering 94% of
    // its cell with 3% spacing either side. For width 144 a cell is 20, a block 18.8 and the
    // spacing 0.6.
    const auto blockWidth = ((float) width - doubleOuterBorderWidth) / (float) totalBlocks;
    const auto blockHeight = (float) height - doubleOuterBorderWidth;

    const auto blockRectWidth = (1.0f - 2.0f * spacingFraction) * blockWidth;
    const auto blockRectSpacing = spacingFraction * blockWidth;

    const auto blockCornerSize = 0.1f * blockWidth;

    const auto c = findColour (juce::Slider::thumbColourId);

    for (int i = 0; i < totalBlocks; ++i)
    {
        // Unlit blocks are the thumb colour at half alpha. Lit blocks use the thumb colour, except
        // the seventh, which is red.
        if (i >= numBlocks)
            g.setColour (c.withAlpha (0.5f));
        else
            g.setColour (i < totalBlocks - 1 ? c : juce::Colours::red);

        g.fillRoundedRectangle (outerBorderWidth + ((float) i * blockWidth) + blockRectSpacing,
                                outerBorderWidth,
                                blockRectWidth,
                                blockHeight,
                                blockCornerSize);
    }
}

} // namespace tavrelin
