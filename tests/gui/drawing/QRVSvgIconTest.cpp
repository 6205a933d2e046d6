/*
 * Covers an SVG icon from text to pixels: loading remembers a block of UTF-8, recolouring rewrites
 * attributes in the parsed document and rebuilds the drawable, and drawing places that drawable
 * around a centre point. The tests read the resulting text, the drawable pointer, the log and
 * rendered pixels. Because the icon tells documents apart by address, the strings handed to it
 * must stay alive while it is in use.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drawing/QRVSvgIcon.h"
#include "tests/support/GuiSnapshots.h"
#include "tests/support/LogFileLines.h"

namespace
{
    const juce::Colour violet (0xff8d7aff);

    /** The text the icon should hold: the expected document in the serialiser's own format. */
    juce::String serialised (const char* document) { return juce::parseXML (juce::String (document))->toString(); }

    // Takes the string by reference so that a named string of the caller supplies the bytes.
    // Passing the same string twice therefore gives the same address, which the reload test relies
    // on.
    void load (QRVSvgIcon& icon, const juce::String& text)
    {
        // Kept alive by the caller's string; the icon only remembers the address.
        icon.load (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // Only the left half of the 20 x 10 box is filled, so a half turn about the centre moves the
    // fill visibly.
    const char* const square = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10" width="20" height="10">)"
                               R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)";
}

TEST (SvgIconTest, RecolourRewritesOnlyTheAttributesPresentOnTheFirstTwoLevels)
{
    struct Case
    {
        const char* what;
        const char* input;
        juce::Colour colour;
        QRVSvgIcon::RecolourMode mode;
        const char* expected;
    };

    // An attribute is rewritten only where it already exists: a path without a fill gains none,
    // and the root element keeps its own. Children and grandchildren of the root are reached,
    // great-grandchildren are not.
    const Case cases[] {
        { "fill and its opacity",
          R"(<svg fill="#000000"><path fill="#000000" fill-opacity="0.3" d="M0 0"/><path d="M1 1"/></svg>)",
          violet,
          QRVSvgIcon::fillAndStroke,
          R"(<svg fill="#000000"><path fill="#8D7AFF" fill-opacity="1" d="M0 0"/><path d="M1 1"/></svg>)" },
        { "half alpha keeps six digits",
          R"(<svg><path fill="#000" stroke="#fff" stroke-opacity="1"/></svg>)",
          juce::Colour (0x808d7aff),
          QRVSvgIcon::fillAndStroke,
          R"(<svg><path fill="#8D7AFF" stroke="#8D7AFF" stroke-opacity="0.5019608"/></svg>)" },
        { "fill only",
          R"(<svg><path fill="#000" stroke="#000" fill-opacity="1" stroke-opacity="1"/></svg>)",
          violet,
          QRVSvgIcon::fillOnly,
          R"(<svg><path fill="#8D7AFF" stroke="#000" fill-opacity="1" stroke-opacity="1"/></svg>)" },
        { "stroke only",
          R"(<svg><path fill="#000" stroke="#000"/></svg>)",
          violet,
          QRVSvgIcon::strokeOnly,
          R"(<svg><path fill="#000" stroke="#8D7AFF"/></svg>)" },
        { "grandchildren but not deeper, style untouched",
          R"(<svg><g fill="#111"><path fill="#222"><path fill="#333"/></path></g>)"
          R"(<path style="fill:#000"/></svg>)",
          violet,
          QRVSvgIcon::fillAndStroke,
          R"(<svg><g fill="#8D7AFF"><path fill="#8D7AFF"><path fill="#333"/></path></g>)"
          R"(<path style="fill:#000"/></svg>)" },
    };

    for (const auto& c : cases)
    {
        QRVSvgIcon icon;
        icon.recolourMode = c.mode;
        const juce::String input (c.input);
        load (icon, input);
        icon.recolour (c.colour, false);

        // Both sides go through the same XML writer, so the comparison does not depend on how the
        // literals are laid out.
        auto expected = serialised (c.expected);

        // The opacity text is whatever the double constructor writes for alpha / 255 in single precision.
        expected = expected.replace ("0.5019608", QRVSvgIcon::opacityText (c.colour));
        EXPECT_EQ (icon.getSvgText(), expected) << c.what;
        EXPECT_NE (icon.getDrawable(), nullptr) << c.what;
    }

    // Alpha 0x80 is 128, and 128 / 255 is about 0.50196. Full alpha is written as "1", without a
    // decimal part.
    EXPECT_TRUE (QRVSvgIcon::opacityText (juce::Colour (0x808d7aff)).startsWith ("0.50"));
    EXPECT_EQ (QRVSvgIcon::opacityText (violet), "1");
}

TEST (SvgIconTest, RecolourRunsOnChangeOrForceAndLoadKeepsTheColour)
{
    QRVSvgIcon icon;
    // Equal text in two separate buffers: the contents match but the addresses differ, so the icon
    // treats the second as new data.
    const juce::String text (square), other (square);
    load (icon, text);
    EXPECT_FALSE (icon.isRecoloured());
    EXPECT_EQ (icon.getSvgText(), text) << "never recoloured: the document keeps its own colours";

    icon.recolour (violet, false);
    const auto* first = icon.getDrawable();
    icon.recolour (violet, false);
    EXPECT_EQ (icon.getDrawable(), first) << "same colour, no force: nothing rebuilt";

    // Without recolourOnChange only alwaysRecolour lets a recolour run.
    icon.recolourOnChange = false;
    // The force flag alone does not get past a cleared recolourOnChange, so the colour stays
    // violet.
    icon.recolour (juce::Colours::red, true);
    EXPECT_EQ (icon.getColour(), violet);
    icon.alwaysRecolour = true;
    icon.recolour (juce::Colours::red, false);
    EXPECT_TRUE (icon.getSvgText().contains ("#FF0000"));
    // Both flags go back and violet is forced in again, so the reloads below start from a known
    // colour that is not red.
    icon.alwaysRecolour = false;
    icon.recolourOnChange = true;
    icon.recolour (violet, true);

    load (icon, text); // the same address is not parsed again
    EXPECT_TRUE (icon.getSvgText().contains ("#8D7AFF"));

    load (icon, other); // new data is recoloured at once
    EXPECT_TRUE (icon.getSvgText().contains ("#8D7AFF"));
    EXPECT_EQ (icon.getColour(), violet);
}

TEST (SvgIconTest, ABrokenDocumentGivesAnEmptyDrawableDrawsNothingAndIsLoggedOnce)
{
    struct Case
    {
        juce::String text;
        // Expected number of log lines after a load and two recolours.
        int logLines;
    };

    // An empty document is no icon at all, not a broken one.
    for (const auto& [text, logLines] :
         { Case { "<svg><path fill=\"#000", 1 }, Case { "not xml at all", 1 }, Case { "", 0 } })
    {
        // Starts each case with an empty log, so the line count belongs to this document alone.
        LogFileLines::resetProductFolder();
        QRVSvgIcon icon;
        load (icon, text);
        icon.recolour (violet, true);
        // A second recolour with another colour meets the same broken text and must not log it
        // again.
        icon.recolour (juce::Colours::orange, false);
        EXPECT_EQ (icon.getDrawable(), nullptr) << text;
        EXPECT_TRUE (icon.isRecoloured());

        const auto lines = LogFileLines::readWithoutTime();
        // Asserts rather than expects, because lines[0] is read below. The byte count in the
        // message is that of the UTF-8 text, for example 14 for "not xml at all".
        ASSERT_EQ (lines.size(), logLines) << text << "\n" << lines.joinIntoString ("\n");

        if (logLines > 0)
        {
            EXPECT_TRUE (lines[0].startsWith ("[T:Tarvex][WARN ] SVG ICON OF " + juce::String (text.getNumBytesAsUTF8())
                                              + " BYTES DOES NOT PARSE ("))
                << lines[0];
            EXPECT_TRUE (lines[0].endsWith ("); THE ICON STAYS EMPTY")) << lines[0];
        }

        // Starts fully transparent, so any alpha at the centre afterwards would come from the
        // icon.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        icon.draw (g, 10.0f, 10.0f, 1.0f);
        EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0) << text;
    }
}

TEST (SvgIconTest, DrawCentresTheIconAndRotatesItAboutTheCentre)
{
    QRVSvgIcon icon;
    const juce::String text (square);
    load (icon, text);
    icon.recolour (violet, false);

    // The 20 x 10 box with its left half filled, centred on (20, 20): the fill covers x 10..20.
    const auto render = [&] (float rotation, const char* name) {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        {
            // The graphics context ends with this block, before the image is saved and returned.
            juce::Graphics g (image);
            icon.rotation = rotation;
            icon.draw (g, 20.0f, 20.0f, 1.0f);
        }
        GuiSnapshots::write (image, name);
        return image;
    };

    // The box covers x 10..30 and y 15..25. The three points lie in the filled half, in the empty
    // half and below the box.
    const auto upright = render (0.0f, "svg-icon-upright");
    EXPECT_EQ (upright.getPixelAt (12, 20), violet);
    EXPECT_EQ (upright.getPixelAt (27, 20).getAlpha(), 0);
    EXPECT_EQ (upright.getPixelAt (12, 27).getAlpha(), 0);

    // A half turn about (20, 20) carries the fill from x 10..20 to x 20..30, so the two points on
    // the centre line swap roles.
    const auto turned = render (juce::MathConstants<float>::pi, "svg-icon-turned");
    EXPECT_EQ (turned.getPixelAt (27, 20), violet);
    EXPECT_EQ (turned.getPixelAt (12, 20).getAlpha(), 0);
}
