/*
 * Checks how makeAttributedText cuts a string into font runs: single sharps and flats take a
 * symbol font at two thirds of the given height, while the rest, double sharps and double flats
 * included, keeps the given font. runsOf turns the attributes back into a plain list and checks
 * colour, typeface and height on the way, so a test can compare whole lists. A last drawing into
 * an image shows that the result renders.
 */
#include <gtest/gtest.h>

#include "constants/SymbolGlyphs.h"
#include "gui/controls/QRVAttributedText.h"
#include "tests/support/GuiSnapshots.h"
#include "theme/QRVFontOptions.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemeTypefaces.h"

namespace
{
    // One attribute cut down to what the cases compare: its text and whether it uses the symbol
    // typeface.
    struct TextRun
    {
        juce::String text;
        bool symbolFont;
    };

    juce::Font interMedium (float height) { return QRVFontOptions (ThemeTypefaces::T1).withHeight (height).toFont(); }

    std::vector<TextRun> runsOf (const juce::AttributedString& s, const juce::Font& given, juce::Colour colour)
    {
        std::vector<TextRun> runs;

        for (int i = 0; i < s.getNumAttributes(); ++i)
        {
            const auto& a = s.getAttribute (i);
            EXPECT_EQ (a.colour, colour);

            // The typeface name decides which rule a run is held to: a symbol run needs the Medium
            // style and the smaller height, another run must equal the given font in full.
            const auto symbol = a.font.getTypefaceName() == "Rounded Mplus 1c";
            if (symbol)
            {
                EXPECT_EQ (a.font.getTypefaceStyle(), "Medium");
            }

            EXPECT_FLOAT_EQ (a.font.getHeight(), symbol ? given.getHeight() / 3.0f * 2.0f : given.getHeight());

            if (! symbol)
            {
                EXPECT_EQ (a.font, given);
            }

            runs.push_back ({ s.getText().substring (a.range.getStart(), a.range.getEnd()), symbol });
        }

        return runs;
    }
}

TEST (AttributedTextTest, SharpsAndFlatsTakeTheSymbolFontAtTwoThirdsHeightAndEverythingElseTheGivenFont)
{
    const auto& sharp = SymbolGlyphs::sharp;
    const auto& flat = SymbolGlyphs::flat;

    struct Case
    {
        juce::String text;
        std::vector<TextRun> runs;
    };
    // Neighbouring symbols share one run, a symbol between plain text splits it in two, and an
    // empty string has no runs at all.
    const Case cases[] = {
        { "C" + sharp, { { "C", false }, { sharp, true } } },
        { "Depth", { { "Depth", false } } },
        { "C" + SymbolGlyphs::doubleSharp, { { "C" + SymbolGlyphs::doubleSharp, false } } },
        { "E" + SymbolGlyphs::doubleFlat + " m", { { "E" + SymbolGlyphs::doubleFlat + " m", false } } },
        { "A" + flat + " / G" + sharp + " 3",
          { { "A", false }, { flat, true }, { " / G", false }, { sharp, true }, { " 3", false } } },
        { sharp + flat + "x", { { sharp + flat, true }, { "x", false } } },
        { "", {} },
    };

    const auto font = interMedium (12.0f);
    const auto colour = juce::Colour (0xff8d7aff);

    for (const auto& c : cases)
    {
        const auto text = makeAttributedText (c.text, font, colour);
        const auto runs = runsOf (text, font, colour);

        EXPECT_EQ (text.getText(), c.text);
        // Stops the test when the counts differ, because the loop below uses one index for both
        // lists.
        ASSERT_EQ (runs.size(), c.runs.size()) << c.text;

        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ (runs[i].text, c.runs[i].text) << c.text << ", run " << i;
            EXPECT_EQ (runs[i].symbolFont, c.runs[i].symbolFont) << c.text << ", run " << i;
        }

        EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::left));
        EXPECT_EQ (text.getWordWrap(), juce::AttributedString::byWord);
        EXPECT_EQ (text.getLineSpacing(), 0.0f);
    }
}

TEST (AttributedTextTest, TwelveHighInterGivesAnEightHighSymbolAndThemeFontsScaleAlike)
{
    const auto text = makeAttributedText ("C" + SymbolGlyphs::sharp, interMedium (12.0f), juce::Colours::white);
    ASSERT_EQ (text.getNumAttributes(), 2);
    // Attribute 0 is the letter and attribute 1 the symbol, whose height is 12 / 3 * 2 = 8.
    EXPECT_FLOAT_EQ (text.getAttribute (1).font.getHeight(), 8.0f);

    const juce::Font f3 = ThemeFonts::F3;
    const auto themed = makeAttributedText ("F" + SymbolGlyphs::sharp, f3, juce::Colours::white);
    ASSERT_EQ (themed.getNumAttributes(), 2);
    EXPECT_FLOAT_EQ (themed.getAttribute (1).font.getHeight(), f3.getHeight() / 3.0f * 2.0f);

    // Drawn, the text leaves ink.
    juce::Image image (juce::Image::ARGB, 80, 30, true);
    {
        // The scope ends the Graphics object before the image is saved and its pixels are read.
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff272c33));
        themed.draw (g, { 4.0f, 4.0f, 72.0f, 22.0f });
    }
    GuiSnapshots::write (image, "attributed-text-sharp");

    int inked = 0;
    // The background's brightest channel is 0x33, a brightness of 0.2, so only pixels well covered
    // by the white text pass the 0.5 limit.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

    EXPECT_GT (inked, 10);
}
