/*
 * Renders menus, tooltips, scroll bars, a lasso and text fields into off-screen images and checks
 * pixels, sizes and colours against fixed values. Each test draws through the fixture's helper,
 * whose image starts fully transparent, so a pixel that reads 0 was never painted. Flat fills are
 * compared exactly; gradients, most outlines and translucent fills get a per-channel tolerance.
 * Where a result depends on fonts or on the desktop, the expected value is computed at run time
 * from the same source. A subclass near the end fixes the desktop's answer about see-through
 * windows, so both menu backgrounds are drawn on any machine.
 */
#include <gtest/gtest.h>

#include "gui/styles/QRVLookAndFeel.h"
#include "tests/support/GuiSnapshots.h"
#include "theme/QRVFontOptions.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"
#include "theme/ThemeTypefaces.h"

namespace
{
    // GoogleTest builds a new fixture for each test, so a test never sees another one's
    // look-and-feel state. The member also outlives the components a test body creates, which
    // matters for those that are given a pointer to it.
    class LookAndFeelTest : public ::testing::Test
    {
    protected:
        /** Draws into a fresh transparent image of the given size and keeps the picture. */
        template <typename Draw>
        juce::Image draw (const juce::String& name, int width, int height, Draw&& drawing)
        {
            // The last argument clears the image. Without it the checks for alpha 0 would read
            // undefined memory.
            juce::Image image (juce::Image::ARGB, width, height, true);
            {
                // The inner scope ends the graphics context before the image is saved or read, so
                // pending drawing has reached the pixels by then.
                juce::Graphics g (image);
                drawing (g);
            }
            // The picture is saved before the caller checks anything, so it also exists for a test
            // that fails.
            GuiSnapshots::write (image, "look-and-feel-" + name);
            return image;
        }

        // Draws a 200 x 25 item, the height an item gets when no standard height is set. Shortcut
        // text, icon and text colour are left empty, so the colours come from the look-and-feel
        // and the item's state alone.
        juce::Image menuItem (const juce::String& name,
                              bool active,
                              bool highlighted,
                              bool ticked,
                              bool subMenu = false)
        {
            return draw (name, 200, 25, [&] (juce::Graphics& g) {
                laf.drawPopupMenuItem (g,
                                       { 0, 0, 200, 25 },
                                       false,
                                       active,
                                       highlighted,
                                       ticked,
                                       subMenu,
                                       "Oversampling",
                                       {},
                                       nullptr,
                                       nullptr);
            });
        }

        // The value is straight, not premultiplied: white at alpha 0x4c reads 0x4cffffff, not
        // 0x4c4c4c4c.
        static juce::uint32 argbAt (const juce::Image& image, int x, int y)
        {
            return image.getPixelAt (x, y).getARGB();
        }

        QRVLookAndFeel laf;
    };

    // Compares alpha as well as the three colours, so a half-covered edge pixel fails even when
    // its hue is right. The tolerance is in steps of 0 to 255 for each channel.
    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const char* where)
    {
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << where;
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << where;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << where;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << where;
    }
}

TEST_F (LookAndFeelTest, ConstructionSetsTheMenuAndScrollBarColoursAndTheSmallMetrics)
{
    EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::transparentWhite);
    EXPECT_EQ (laf.findColour (juce::ScrollBar::thumbColourId).getARGB(), 0xff8d7affu);
    EXPECT_EQ (laf.findColour (juce::ScrollBar::backgroundColourId).getARGB(), 0xffe4e4ebu);
    EXPECT_EQ (laf.getDefaultScrollbarWidth(), 6);
    EXPECT_EQ (laf.getTickShape (6.0f).getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 6.0f, 6.0f));
    // Asked a second time to prove that scaling the tick to size does not accumulate from one call
    // to the next.
    EXPECT_EQ (laf.getTickShape (6.0f).getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 6.0f, 6.0f));

    juce::ComboBox box;
    box.setBounds (0, 0, 120, 24);
    juce::Label label;
    EXPECT_EQ (laf.getComboBoxFont (box), ThemeFonts::F0.get());

    const auto options = laf.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getMinimumWidth(), 144);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    // The toolkit passes this standard height on when it measures the box's menu items. A plain
    // item measured with 21 becomes 24 high, as the item size test checks.
    EXPECT_EQ (options.getStandardItemHeight(), 21);

    juce::Component owner;
    // The factory method returns a raw pointer that the caller owns, so it is wrapped at once.
    std::unique_ptr<juce::CaretComponent> caret (laf.createCaretComponent (&owner));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId).getARGB(), 0xffa3aec2u);
}

TEST_F (LookAndFeelTest, InterFontsResolveToTheThemeTypefacesOnlyForTheirThreeStyles)
{
    struct Case
    {
        const char* style;
        const juce::Typeface* expected;
    };
    // Typefaces are compared by address: an equal-looking face loaded a second time would fail.
    const Case cases[] = {
        { "SemiBold", ThemeTypefaces::T2.get().get() },
        { "Medium", ThemeTypefaces::T1.get().get() },
        { "Regular", ThemeTypefaces::T0.get().get() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (laf.getTypefaceForFont (juce::Font ("Inter", c.style, 12.0f)).get(), c.expected) << c.style;

    // Bold must still give a usable typeface, but none of the theme's four, including the one the
    // three styles above never return.
    const auto bold = laf.getTypefaceForFont (juce::Font ("Inter", "Bold", 12.0f));
    ASSERT_NE (bold, nullptr);
    for (const auto& t :
         { ThemeTypefaces::T0.get(), ThemeTypefaces::T1.get(), ThemeTypefaces::T2.get(), ThemeTypefaces::T3.get() })
        EXPECT_NE (bold.get(), t.get()) << "other styles go through the toolkit's own lookup";
}

TEST_F (LookAndFeelTest, PopupMenuItemSizesFollowTheMenuFontAndTheHeaderPrefix)
{
    // Expected widths are measured with this font at run time, because they depend on the default
    // typeface of the machine.
    const juce::Font menuFont (17.0f);

    struct Case
    {
        const char* text;
        bool separator;
        int standardHeight;
        int height;
        // The part of the text that counts for the width, without the header prefix. Null marks a
        // separator, whose width is a fixed 50.
        const char* measured;
    };
    // The prefix is matched with its case: "HEADER_" is cut off and gives height 21, while
    // "header_" is measured as ordinary text and gives 25. A separator is 10 high without a
    // standard height, but 2 high with a standard height of 25.
    const Case cases[] = {
        { "Oversampling", false, 0, 25, "Oversampling" },
        { "HEADER_Window Size", false, 0, 21, "Window Size" },
        { "header_Window Size", false, 0, 25, "header_Window Size" },
        { "", true, 0, 10, nullptr },
        { "", true, 25, 2, nullptr },
        { "Oversampling", false, 21, 24, "Oversampling" }, // font limited to 21 / 1.3
        { "HEADER_Window Size", false, 13, 12, "Window Size" },
    };

    for (const auto& c : cases)
    {
        // Starting at -1 makes an output the method leaves unset fail the checks.
        int width = -1, height = -1;
        laf.getIdealPopupMenuItemSize (c.text, c.separator, c.standardHeight, width, height);
        EXPECT_EQ (height, c.height) << c.text << " / " << c.standardHeight;

        if (c.measured == nullptr)
        {
            EXPECT_EQ (width, 50);
            continue;
        }

        // A copy, since the limit below changes the height and the next case must start from 17
        // again.
        auto font = menuFont;
        // A standard height of 21 allows 21 / 1.3 = 16.15, so the 17 high font shrinks; 13 allows
        // 10. A standard height of 0 means no limit.
        if (c.standardHeight > 0 && font.getHeight() > (float) c.standardHeight / 1.3f)
            font.setHeight ((float) c.standardHeight / 1.3f);

        // The margin on each side equals the item's own height: a plain item of 25 adds 50 to the
        // text width, a header of 21 adds 42.
        EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat (c.measured)) + 2 * c.height) << c.text;
    }
}

TEST_F (LookAndFeelTest, MenuItemDrawsThePillTickAndLabelInTheColoursOfItsState)
{
    // A 200 x 25 item: the pill spans (10, 1, 180, 23), the tick is a dot of diameter 6 at (24, 12.5),
    // the label starts at x = 33.
    struct Case
    {
        const char* name;
        bool active, highlighted, ticked;
        bool pill;
        // 0 means no tick is drawn, so the pixel at the dot's place must show the background.
        juce::uint32 dot;
    };
    // Being disabled overrides the highlight: the third case is highlighted but gets no pill. The
    // tick is grey on the pill and white without it.
    const Case cases[] = {
        { "item-highlighted-ticked", true, true, true, true, 0xff70798a },
        { "item-ticked", true, false, true, false, 0xffffffff },
        { "item-disabled-ticked", false, true, true, false, 0xffffffff },
        { "item-highlighted", true, true, false, true, 0 },
    };

    for (const auto& c : cases)
    {
        const auto image = menuItem (c.name, c.active, c.highlighted, c.ticked);
        const auto background = c.pill ? 0xfff3f4f5u : 0u;

        EXPECT_EQ (argbAt (image, 12, 12), background) << c.name;
        EXPECT_EQ (argbAt (image, 9, 12), 0u) << c.name << ": nothing left of the pill";
        EXPECT_EQ (argbAt (image, 24, 12), c.dot != 0 ? c.dot : background) << c.name;
        // A dot of diameter 6 centred at x = 24 covers x = 21 to 26, so 20 and 28 lie just outside
        // it on either side.
        EXPECT_EQ (argbAt (image, 28, 12), background) << c.name << ": the dot is 6 wide";
        EXPECT_EQ (argbAt (image, 20, 12), background) << c.name;

        // Label ink starts right of x = 33 and stays inside the item.
        bool ink = false;
        // Only the presence of ink is checked, because the glyph shapes depend on the font. The
        // scanned area lies inside the pill, so any difference from the background must come from
        // the label.
        for (int x = 33; x < 120 && ! ink; ++x)
            for (int y = 5; y < 20 && ! ink; ++y)
                ink = argbAt (image, x, y) != background;
        EXPECT_TRUE (ink) << c.name;
    }

    // A disabled label is drawn in P7 darkened by 0.4.
    EXPECT_EQ (ThemePalette::P7.darker (0.4f).getARGB(), 0xff84878eu);
}

TEST_F (LookAndFeelTest, SeparatorIsOneFaintLineAcrossTheMiddle)
{
    const auto image = draw ("separator", 200, 10, [&] (juce::Graphics& g) {
        laf.drawPopupMenuItem (g, { 0, 0, 200, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });

    // Alpha 0x4c is 76 of 255, about 30 percent white. The outer two positions are the first and
    // last pixels of the line, which is inset by 5 on both sides.
    for (const auto x : { 5, 100, 194 })
        EXPECT_EQ (argbAt (image, x, 4), 0x4cffffffu) << x;

    // The neighbours just past both ends and the rows above and below must be empty, which pins
    // the line to a thickness of one pixel.
    for (const auto& p :
         { juce::Point<int> (4, 4), juce::Point<int> (195, 4), juce::Point<int> (100, 3), juce::Point<int> (100, 5) })
        EXPECT_EQ (argbAt (image, p.x, p.y), 0u) << p.toString();
}

TEST_F (LookAndFeelTest, SectionHeaderShowsTheTitleAfterThePrefix28PixelsIn)
{
    struct Case
    {
        const char* name;
        bool ink;
    };
    // Drawing accepts the prefix in either case, unlike the size calculation. A name without the
    // prefix draws nothing at all.
    const Case cases[] = { { "HEADER_Window Size", true }, { "header_Window Size", true }, { "Window Size", false } };

    for (const auto& c : cases)
    {
        const auto image =
            draw ("header-" + juce::String (c.ink ? "titled" : "untitled"), 200, 21, [&] (juce::Graphics& g) {
                laf.drawPopupMenuSectionHeader (g, { 0, 0, 200, 21 }, c.name);
            });

        int leftInk = 0, rightInk = 0;
        // The conditional picks which counter is incremented, so one pass counts the ink on both
        // sides of x = 28.
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 200; ++x)
                (x < 28 ? leftInk : rightInk) += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        EXPECT_EQ (leftInk, 0) << c.name;
        EXPECT_EQ (rightInk > 0, c.ink) << c.name;
    }
}

TEST_F (LookAndFeelTest, TooltipOpensAwayFromTheNearerEdgesAndStaysInsideTheParent)
{
    const juce::Rectangle<int> parent { 0, 0, 800, 600 };
    const juce::String tip ("Drag to set depth and tone");

    const auto layout = QRVLookAndFeel::createTooltipLayout (tip);
    // A tip is its text plus 23 in width and 15 in height, cut to whole pixels. Adding before the
    // cast matters: truncating the text size first could give a different result.
    const auto w = (int) (layout.getWidth() + 23.0f), h = (int) (layout.getHeight() + 15.0f);
    ASSERT_GT (layout.getWidth(), 0.0f);

    struct Case
    {
        juce::Point<int> pointer;
        juce::Point<int> topLeft;
    };
    // The gap is 24 to the right of the pointer but 12 to the left, and 6 above or below. For
    // (100, 100) that gives (124, 106); for (700, 500) the tip's right edge lands at 688 and its
    // bottom edge at 494.
    const Case cases[] = {
        { { 100, 100 }, { 124, 106 } },            // top left: right of and below the pointer
        { { 700, 100 }, { 700 - (w + 12), 106 } }, // right half: to the left
        { { 100, 500 }, { 124, 500 - (h + 6) } },  // lower half: above
        { { 700, 500 }, { 700 - (w + 12), 500 - (h + 6) } },
        { { 400, 300 }, { 424, 306 } }, // the centre itself counts as left and top
        { { 790, 5 }, { 790 - (w + 12), 11 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (laf.getTooltipBounds (tip, c.pointer, parent), juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, w, h))
            << c.pointer.toString();

    // Near the parent's edge the tip is moved inside; a tip larger than the parent is cut to it.
    EXPECT_EQ (laf.getTooltipBounds (tip, { 10, 10 }, { 0, 0, 100, 20 }), juce::Rectangle<int> (0, 0, 100, 20));
    // The pointer is in the lower half, so the tip goes above it and its bottom edge lands at 599
    // - 6 = 593.
    EXPECT_TRUE (parent.contains (laf.getTooltipBounds (tip, { 400, 599 }, parent)));
}

TEST_F (LookAndFeelTest, LongTooltipsWrapAt350PixelsWithWideLineSpacing)
{
    const juce::String longTip ("Sets how strongly the four bands are compressed: higher values bring quiet details "
                                "forward and hold loud peaks back, lower values leave the dynamics nearly untouched.");
    const auto layout = QRVLookAndFeel::createTooltipLayout (longTip);

    EXPECT_LE (layout.getWidth(), 350.0f);
    ASSERT_GE (layout.getNumLines(), 2);

    // The distance between two baselines is the line's ascent plus descent and 2.5 extra; 0.6
    // leaves room for rounding.
    const auto lineGap = layout.getLine (1).lineOrigin.y - layout.getLine (0).lineOrigin.y;
    EXPECT_NEAR (lineGap, layout.getLine (0).ascent + layout.getLine (0).descent + 2.5f, 0.6f);

    const auto bounds = laf.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 800, 600 });
    const auto image = draw ("tooltip", bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g) {
        laf.drawTooltip (g, longTip, bounds.getWidth(), bounds.getHeight());
    });

    // Gradient from ff4e5766 at the top to ff39404a at the bottom, under a 1-pixel outline.
    expectColourNear (image.getPixelAt (4, 2), juce::Colour (0xff4e5766), 4, "top");
    // Both samples lie two rows in from the edge, clear of the outline, where the gradient has
    // already moved slightly from its end colour.
    expectColourNear (image.getPixelAt (4, image.getHeight() - 3), juce::Colour (0xff39404a), 4, "bottom");
    expectColourNear (image.getPixelAt (image.getWidth() / 2, 0), juce::Colour (0xff5a6475), 6, "outline");
}

namespace
{
    /** The look-and-feel on a desktop that can, or cannot, show see-through menu windows. */
    struct MenuWindowLookAndFeel : public QRVLookAndFeel
    {
        explicit MenuWindowLookAndFeel (bool seeThrough) : canSeeThrough (seeThrough) {}
        // Replaces the question to the desktop with the value given at construction, so both
        // branches can be drawn whatever the desktop supports.
        bool canShowSeeThroughMenus() const override { return canSeeThrough; }
        const bool canSeeThrough;
    };
}

TEST_F (LookAndFeelTest, MenuBackgroundIsRoundedOnlyWhereMenuWindowsCanBeSeeThrough)
{
    for (const bool seeThrough : { true, false })
    {
        SCOPED_TRACE (seeThrough ? "see-through menu windows" : "opaque menu windows");
        MenuWindowLookAndFeel look (seeThrough);
        const auto menu =
            draw (seeThrough ? "menu-background" : "menu-background-square", 160, 120, [&] (juce::Graphics& g) {
                look.drawPopupMenuBackground (g, 160, 120);
            });

        // The same gradient both ways, under the outline.
        expectColourNear (menu.getPixelAt (80, 2), juce::Colour (0xff495361), 4, "menu top");
        expectColourNear (menu.getPixelAt (80, 117), juce::Colour (0xff353d47), 4, "menu bottom");
        expectColourNear (menu.getPixelAt (80, 0), juce::Colour (0xff5a6475), 6, "outline at the top");

        // An opaque menu window is filled white before the background is drawn: every corner pixel
        // must be covered, in the outline's colours.
        for (const auto corner : { juce::Point<int> (0, 0),
                                   juce::Point<int> (159, 0),
                                   juce::Point<int> (0, 119),
                                   juce::Point<int> (159, 119) })
            EXPECT_EQ (menu.getPixelAt (corner.x, corner.y).getAlpha(), seeThrough ? 0 : 255)
                << "corner " << corner.toString();

        // A square background must also fill the area just inside the corner, where a rounded one
        // would leave a gap.
        if (! seeThrough)
            expectColourNear (menu.getPixelAt (1, 1),
                              juce::Colour (0xff495361),
                              6,
                              "the gradient right inside the corner");
    }

    // The look-and-feel itself asks the desktop (Xvfb without a compositor cannot show see-through windows).
    const auto here = draw ("menu-background-this-desktop", 160, 120, [&] (juce::Graphics& g) {
        laf.drawPopupMenuBackground (g, 160, 120);
    });
    // The corner's alpha shows which branch was taken. The expectation asks the same desktop, so
    // it holds with or without see-through windows.
    EXPECT_EQ (here.getPixelAt (0, 0).getAlpha(), juce::Desktop::canUseSemiTransparentWindows() ? 0 : 255);
}

TEST_F (LookAndFeelTest, ScrollBarLassoAndTextFieldProbes)
{
    juce::ScrollBar vertical (true);
    // The bar keeps a plain pointer to the look-and-feel, which must outlive it. The local bar is
    // destroyed before the fixture.
    vertical.setLookAndFeel (&laf);
    const auto bar = draw ("scrollbar", 6, 100, [&] (juce::Graphics& g) {
        // The thumb starts at 20 and is 30 long, so it ends at 50: y = 35 falls on the thumb and y
        // = 80 on the track.
        laf.drawScrollbar (g, vertical, 0, 0, 6, 100, true, 20, 30, false, false);
    });
    EXPECT_EQ (argbAt (bar, 3, 35), 0xff8d7affu);
    EXPECT_EQ (argbAt (bar, 3, 80), 0xffe4e4ebu);
    EXPECT_LT (bar.getPixelAt (0, 0).getAlpha(), 255) << "corner size 2";

    const auto hovered = draw ("scrollbar-hover", 100, 3, [&] (juce::Graphics& g) {
        // Direction comes from the argument, not from the bar object, so the vertical bar serves
        // here too. The last two flags mean mouse over and mouse down, and the thumb turns
        // brighter while the track keeps its colour.
        laf.drawScrollbar (g, vertical, 0, 0, 100, 3, false, 20, 30, true, true);
    });
    EXPECT_EQ (argbAt (hovered, 35, 1), ThemePalette::P3.brighter (0.25f).getARGB());
    EXPECT_EQ (argbAt (hovered, 80, 1), 0xffe4e4ebu);

    juce::Component lasso;
    lasso.setSize (40, 30);
    const auto lassoImage = draw ("lasso", 40, 30, [&] (juce::Graphics& g) { laf.drawLasso (g, lasso); });
    // The tolerance covers rounding at low alpha: 0x46 is 70, stored premultiplied at alpha 38 as
    // 10, which reads back as 67.
    expectColourNear (lassoImage.getPixelAt (20, 15), juce::Colour (0x26ff4646), 4, "lasso fill");
    EXPECT_EQ (argbAt (lassoImage, 20, 0), 0xffff4646u);

    juce::TextEditor editor;
    // The outline is drawn after the fill on the same image, so it lies on top. The centre must be
    // solid white, while the corner pixel stays empty.
    const auto field = draw ("text-editor", 120, 32, [&] (juce::Graphics& g) {
        laf.fillTextEditorBackground (g, 120, 32, editor);
        laf.drawTextEditorOutline (g, 120, 32, editor);
    });
    EXPECT_EQ (argbAt (field, 60, 16), 0xffffffffu);
    EXPECT_EQ (argbAt (field, 0, 0), 0u);

    // Degenerate sizes draw empty shapes without trouble.
    draw ("empty", 4, 4, [&] (juce::Graphics& g) {
        // No pixel is checked here; the calls only have to return. The lasso is shrunk to nothing
        // first, since its drawing takes the size from the component.
        laf.drawTooltip (g, "x", 0, 0);
        laf.drawPopupMenuBackground (g, 0, 0);
        lasso.setSize (0, 0);
        laf.drawLasso (g, lasso);
    });
}
