/*
 * Gives JUCE's stock widgets the theme's look: scroll bars, menus, tooltips, text editors and the
 * lasso. JUCE calls the overrides when it measures or paints a widget, and methods that measure
 * have partners that draw, so their numbers must agree: getTooltipBounds with drawTooltip, which
 * share createTooltipLayout, and getIdealPopupMenuItemSize with the menu drawing. Colours and
 * fonts come from the theme, and small helpers build the gradients and outlines that menus and
 * tooltips have in common.
 */
#include "gui/styles/QRVLookAndFeel.h"

#include "gui/controls/QRVAttributedText.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"
#include "theme/ThemeTypefaces.h"

namespace
{
    // Marks a section title in a menu's text; it is stripped both when the entry is measured and
    // when it is drawn.
    const juce::String headerPrefix { "HEADER_" };

    /** The rectangle of a 1-pixel outline drawn on the pixel centres of a width x height area. */
    juce::Rectangle<float> outlineArea (int width, int height)
    {
        // A 100 x 20 area gives 99 x 19 at (0.5, 0.5), so the stroke covers the outermost pixels
        // whole. An empty area gives size 0, not -1.
        return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
    }

    /** A gradient along the vertical line at the middle of the area (x = width / 2, in whole
        pixels), from its top to its bottom. */
    juce::ColourGradient verticalGradient (juce::uint32 top, juce::uint32 bottom, int width, int height)
    {
        const auto x = (float) (width / 2);
        return { juce::Colour (top), x, 0.0f, juce::Colour (bottom), x, (float) height, false };
    }

    /** Strokes the shape's outline 1 pixel wide (mitred, butt ends). */
    void strokeOutline (juce::Graphics& g, const juce::Path& shape, const juce::ColourGradient& outline)
    {
        g.setGradientFill (outline);
        g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    /** Fills the shape with one brush and strokes its outline 1 pixel wide with another. */
    void fillAndOutline (juce::Graphics& g,
                         const juce::Path& shape,
                         const juce::ColourGradient& fill,
                         const juce::ColourGradient& outline)
    {
        g.setGradientFill (fill);
        g.fillPath (shape);
        strokeOutline (g, shape, outline);
    }

    juce::Path roundedRectangle (juce::Rectangle<float> area, float cornerSize)
    {
        juce::Path path;
        path.addRoundedRectangle (area, cornerSize);
        return path;
    }
}

QRVLookAndFeel::QRVLookAndFeel()
{
    // JUCE remembers the typeface it found for a font; emptying that cache lets fonts used earlier
    // be resolved again through getTypefaceForFont once this look and feel is the default.
    juce::Typeface::clearTypefaceCache();

    // JUCE makes a menu window opaque when this colour is, so it has to be see-through for the
    // rounded corners of drawPopupMenuBackground to show what lies behind.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentWhite);
    setColour (juce::ScrollBar::thumbColourId, ThemePalette::P3);
    setColour (juce::ScrollBar::backgroundColourId, ThemePalette::P33);
}

juce::TextLayout QRVLookAndFeel::createTooltipLayout (const juce::String& text)
{
    juce::AttributedString tip;
    tip.setJustification (juce::Justification::left);
    tip.setLineSpacing (2.5f);
    tip.setWordWrap (juce::AttributedString::byWord);
    tip.append (text, ThemeFonts::F11, ThemePalette::P6);

    juce::TextLayout layout;
    // Text wraps at words within 350 pixels. Measuring and drawing both come through here, so the
    // wrap that sized the tip is the wrap that is drawn.
    layout.createLayout (tip, 350.0f);
    return layout;
}

//==============================================================================
void QRVLookAndFeel::drawScrollbar (juce::Graphics& g,
                                    juce::ScrollBar& scrollbar,
                                    int x,
                                    int y,
                                    int width,
                                    int height,
                                    bool isScrollbarVertical,
                                    int thumbStartPosition,
                                    int thumbSize,
                                    bool isMouseOver,
                                    bool)
{
    const auto track = roundedRectangle (juce::Rectangle<int> (x, y, width, height).toFloat(), 2.0f);
    g.setColour (scrollbar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillPath (track);

    // Saves the clip before it is narrowed, so the caller's clip returns when the method ends.
    // Clipping to the track keeps the thumb inside its rounded ends.
    juce::Graphics::ScopedSaveState insideTrack (g);
    g.reduceClipRegion (track);

    auto thumbColour = scrollbar.findColour (juce::ScrollBar::thumbColourId);
    if (isMouseOver)
        thumbColour = thumbColour.brighter (0.25f);

    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    const auto thickness = (float) (isScrollbarVertical ? width : height);

    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumb.toFloat(), juce::jmin (2.0f, thickness / 2.0f));
}

int QRVLookAndFeel::getDefaultScrollbarWidth() { return 6; }

juce::Typeface::Ptr QRVLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Maps three styles of Inter to theme typefaces by exact name. Another style, such as Bold,
    // falls through to JUCE's own lookup, as do other families.
    if (font.getTypefaceName() == "Inter")
    {
        const auto style = font.getTypefaceStyle();

        if (style == "SemiBold")
            return ThemeTypefaces::T2;
        if (style == "Medium")
            return ThemeTypefaces::T1;
        if (style == "Regular")
            return ThemeTypefaces::T0;
    }

    return juce::LookAndFeel::getTypefaceForFont (font);
}

juce::Path QRVLookAndFeel::getTickShape (float height)
{
    juce::Path dot;
    dot.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);
    // The circle's size of 10 does not matter, since it is scaled to height here;
    // drawPopupMenuItem asks for 1 and scales again.
    dot.applyTransform (dot.getTransformToScaleToFit (0.0f, 0.0f, height, height, true));
    return dot;
}

//==============================================================================
void QRVLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (ThemePalette::P11);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 16.0f);
}

void QRVLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::CaretComponent* QRVLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // JUCE expects a raw pointer here, and the caller takes ownership of it.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, ThemePalette::P32);
    return caret;
}

//==============================================================================
bool QRVLookAndFeel::canShowSeeThroughMenus() const { return juce::Desktop::canUseSemiTransparentWindows(); }

void QRVLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    auto outline = verticalGradient (0xff5a6475, 0xff444d59, width, height);
    outline.addColour (0.5, juce::Colour (0xff505a69));
    const auto fill = verticalGradient (0xff495361, 0xff353d47, width, height);

    if (canShowSeeThroughMenus())
    {
        fillAndOutline (g, roundedRectangle (outlineArea (width, height), 8.0f), fill, outline);
        return;
    }

    // Where the desktop cannot show semi-transparent windows (X11 without a compositor), JUCE
    // makes the menu window opaque and fills it white first: rounded corners would leave white
    // triangles, so the gradient covers every pixel up to the square edge, under a square outline.
    g.setGradientFill (fill);
    g.fillRect (0, 0, width, height);

    juce::Path edge;
    edge.addRectangle (outlineArea (width, height));
    strokeOutline (g, edge, outline);
}

void QRVLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                        const juce::Rectangle<int>& area,
                                        bool isSeparator,
                                        bool isActive,
                                        bool isHighlighted,
                                        bool isTicked,
                                        bool hasSubMenu,
                                        const juce::String& text,
                                        const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon,
                                        const juce::Colour*)
{
    if (isSeparator)
    {
        // Centres a 1-pixel line: with a height of 9, 4 rows come off the top, the fifth is the
        // line and 4 remain below.
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (ThemePalette::P11.withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto colour = isActive ? ThemePalette::P6 : ThemePalette::P7.darker (0.4f);
    // For a 200 x 21 item, 5 per cent off each side leaves 180 x 19, the highlight's area. The
    // later reduce takes 5 more from left and right, so the content, now 170 wide, stands clear of
    // the highlight's edge.
    auto r = area.reduced ((int) ((float) area.getWidth() * 0.05f), (int) ((float) area.getHeight() * 0.05f));
    const auto highlighted = isActive && isHighlighted;

    if (highlighted)
    {
        g.setColour (ThemePalette::P0);
        g.fillRoundedRectangle (r.toFloat(), 8.0f);
        colour = ThemePalette::P8;
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    const auto menuFont = getPopupMenuFont();
    auto font = menuFont;
    // A height of 19 allows a font of about 14.6; a taller menu font is shrunk to that.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // Taken off the left even without an icon or tick, so plain and ticked labels line up; in the
    // same example it is 15 wide. An icon adds a gap of about half that, and it takes precedence
    // over the tick.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight));

    if (icon != nullptr)
    {
        icon->drawWithin (g,
                          iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        // The colour stays in force below, so the arrow, label and shortcut of a ticked item turn
        // P11 as well. A highlighted item keeps P8.
        if (! highlighted)
            colour = ThemePalette::P11;

        // From 15 x 19 the first step leaves 7 x 11, and the second takes a fifth of the width off
        // each side, leaving 4.2. The dot keeps its proportions, so it ends up 4.2 pixels across.
        auto tickArea = iconArea.toFloat().reduced (4.0f);
        tickArea = tickArea.reduced (tickArea.getWidth() / 5.0f, 0.0f);

        const auto tick = getTickShape (1.0f);
        g.setColour (colour);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow's strip is cut from r before the text is placed, which keeps label and
        // shortcut out of it. The arrow is half as wide as it is high and starts at the strip's
        // left edge.
        const auto arrowH = 0.6f * menuFont.getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto cy = (float) r.getY() + (float) r.getHeight() / 2.0f;

        juce::Path arrow;
        arrow.startNewSubPath (x, cy - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.5f, cy);
        arrow.lineTo (x, cy + arrowH * 0.5f);

        g.setColour (colour);
        g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }

    r.removeFromRight (3);

    auto label = makeAttributedText (text, ThemeFonts::F0, colour);
    label.setJustification (juce::Justification::centredLeft);
    label.draw (g, r.toFloat());

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);

        g.setFont (shortcutFont);
        g.setColour (colour);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void QRVLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g,
                                                 const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    // For "HEADER_Filters" the prefix is found at 0 and is 7 characters long, so the title is
    // "Filters". Text ahead of the prefix is dropped too, and a name without it gives an empty
    // title.
    const auto prefixAt = sectionName.indexOfIgnoreCase (headerPrefix);
    const auto title = prefixAt >= 0 ? sectionName.substring (prefixAt + headerPrefix.length()) : juce::String();

    g.setFont (ThemeFonts::F12);
    g.setColour (ThemePalette::P11);
    g.drawFittedText (title,
                      area.getX() + 28,
                      area.getY(),
                      area.getWidth() - 28,
                      area.getHeight(),
                      juce::Justification::centredLeft,
                      1);
}

void QRVLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text,
                                                bool isSeparator,
                                                int standardMenuItemHeight,
                                                int& idealWidth,
                                                int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // With the combo box item height of 21 a separator is 2 high; without a standard height it
        // is 10.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    const auto isHeader = text.startsWith (headerPrefix);
    const auto shown = isHeader ? text.fromFirstOccurrenceOf (headerPrefix, false, false) : text;

    // A font height of 16 gives 24 for an item and 20 for a header. The width then adds that
    // height twice, 48 or 40, which leaves room beside the text for the margins and the icon
    // column.
    idealHeight = (int) (font.getHeight() * (isHeader ? 1.25f : 1.5f));
    idealWidth = (int) std::ceil (font.getStringWidthFloat (shown)) + 2 * idealHeight;
}

//==============================================================================
juce::Font QRVLookAndFeel::getComboBoxFont (juce::ComboBox&) { return ThemeFonts::F0; }

juce::PopupMenu::Options QRVLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // A 100-pixel box opens a menu at least 120 wide. The item height of 21 comes back as
    // standardMenuItemHeight in getIdealPopupMenuItemSize, where it limits the font and sets the
    // separator's height.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth ((int) ((double) box.getWidth() * 1.2))
        .withMaximumNumColumns (1)
        .withStandardItemHeight (21);
}

void QRVLookAndFeel::drawCornerResizer (juce::Graphics&, int, int, bool, bool) {}

//==============================================================================
juce::Rectangle<int> QRVLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                       juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = createTooltipLayout (tipText);
    // The extra 23 is 12 left of the text, where drawTooltip starts it, and 11 right; the extra 15
    // is 7 above and 8 below. A change to these margins has to be made in both methods.
    const auto w = (int) (layout.getWidth() + 23.0f);
    const auto h = (int) (layout.getHeight() + 15.0f);

    // Open away from the nearer edges, so the tip stays beside the pointer.
    const auto x =
        screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (w + 12) : screenPos.x + 24;
    // With h = 29 in a parent 800 high, a pointer at 700 gives 665, so the tip ends 6 pixels above
    // it; a pointer at 100 gives 106.
    const auto y =
        screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (h + 6) : screenPos.y + 6;

    // Moves a tip that still crosses an edge back inside, and cuts its size down if it is larger
    // than the parent area.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void QRVLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    juce::Path shape;
    shape.addRectangle (outlineArea (width, height));

    fillAndOutline (g,
                    shape,
                    verticalGradient (0xff4e5766, 0xff39404a, width, height),
                    verticalGradient (0xff5a6475, 0xff444d59, width, height));

    createTooltipLayout (text).draw (g, { 12.0f, 7.0f, (float) width, (float) height });
}

void QRVLookAndFeel::drawLasso (juce::Graphics& g, juce::Component& lassoComp)
{
    const auto shape = roundedRectangle (outlineArea (lassoComp.getWidth(), lassoComp.getHeight()), 4.0f);

    // The byte 0x26 is 38 of 255, about 15 per cent, so what lies under the lasso stays visible
    // through the fill.
    g.setColour (ThemePalette::P13.withAlpha ((juce::uint8) 0x26));
    g.fillPath (shape);

    g.setColour (ThemePalette::P13);
    g.strokePath (shape, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
