/*
 * Holds an SVG document as text beside the drawable built from it. load decodes the bytes,
 * rebuildDrawable parses them and notes a failure, and recolour parses the stored text again,
 * edits the tree and replaces both text and drawable. The last colour is remembered, so that load
 * can apply it to the next document. draw parses nothing and only places the finished drawable.
 */
#include "gui/drawing/QRVSvgIcon.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"

namespace
{
    /** Parses the text; malformed XML or a missing root gives null and a line in the product's log. */
    std::unique_ptr<juce::XmlElement> parseSvg (const juce::String& text)
    {
        juce::XmlDocument document (text);
        auto xml = document.getDocumentElement();

        if (xml == nullptr)
        {
            const auto reason = document.getLastParseError().isNotEmpty() ? document.getLastParseError()
                                                                          : juce::String ("no root element");
            appendLogLine (formatLogLine ("SVG ICON OF " + juce::String (text.getNumBytesAsUTF8())
                                              + " BYTES DOES NOT PARSE (" + reason + "); THE ICON STAYS EMPTY",
                                          QRVLogLevel::warn,
                                          std::nullopt,
                                          std::nullopt));
        }

        return xml;
    }

    // Changes only an attribute the element already has, whatever its value: an element that
    // inherits its fill goes on inheriting it, and one with no opacity attribute takes the colour
    // but not the alpha.
    void rewriteAttribute (juce::XmlElement& element, const char* name, const juce::String& value)
    {
        if (element.hasAttribute (name))
            element.setAttribute (name, value);
    }
}

// Alpha is left out here and travels separately through opacityText.
juce::String QRVSvgIcon::colourText (juce::Colour c) { return "#" + c.toDisplayString (false); }

juce::String QRVSvgIcon::opacityText (juce::Colour c)
{
    // The 0 asks for no fixed number of decimals, not for a whole number: alpha 128 becomes about
    // 0.502.
    return juce::String ((double) ((float) c.getAlpha() / 255.0f), 0);
}

void QRVSvgIcon::load (const void* data, size_t sizeInBytes)
{
    // Only the address is compared, so new bytes at the same address go unnoticed. Null before the
    // first load also ends here, with the document still empty.
    if (data == loadedData)
        return;

    loadedData = data;
    svgText = (data == nullptr || sizeInBytes == 0 || *static_cast<const char*> (data) == 0)
                  ? juce::String()
                  : juce::String::fromUTF8 (static_cast<const char*> (data), (int) sizeInBytes);

    // Must come before recolour, which relies on the unparsable flag matching the new text.
    rebuildDrawable();

    if (recoloured)
        recolour (colour, true);
}

void QRVSvgIcon::recolour (juce::Colour newColour, bool force)
{
    if (! ((recolourOnChange && (newColour != colour || force)) || alwaysRecolour))
        return;

    // Stored even when there is no document yet, so that a later load can apply it.
    colour = newColour;

    if (svgText.isNotEmpty() && ! unparsable)
    {
        if (auto xml = parseSvg (svgText))
        {
            const auto colourValue = colourText (newColour);
            const auto opacityValue = opacityText (newColour);
            const bool fills = recolourMode != strokeOnly;
            const bool strokes = recolourMode != fillOnly;

            const auto rewrite = [&] (juce::XmlElement& element) {
                if (fills)
                {
                    rewriteAttribute (element, "fill", colourValue);
                    rewriteAttribute (element, "fill-opacity", opacityValue);
                }

                if (strokes)
                {
                    rewriteAttribute (element, "stroke", colourValue);
                    rewriteAttribute (element, "stroke-opacity", opacityValue);
                }
            };

            for (auto* child : xml->getChildIterator())
            {
                rewrite (*child);

                for (auto* grandChild : child->getChildIterator())
                    rewrite (*grandChild);
            }

            // The rewritten tree is the new document: build the drawable from it, not from its text.
            svgText = xml->toString();
            drawable = juce::Drawable::createFromSVG (*xml);
        }
        else
        {
            drawable.reset();
        }
    }

    recoloured = true;
}

void QRVSvgIcon::rebuildDrawable()
{
    drawable.reset();
    unparsable = false;

    if (svgText.isEmpty())
        return;

    if (auto xml = parseSvg (svgText))
        drawable = juce::Drawable::createFromSVG (*xml);
    else
        unparsable = true;
}

void QRVSvgIcon::draw (juce::Graphics& g, float centreX, float centreY, float scale) const
{
    if (svgText.isEmpty() || drawable == nullptr)
        return;

    // The SVG's own coordinate box (its view box) when the document gave one.
    auto content = drawable->getDrawableBounds();

    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
        content = composite->getContentArea();

    const auto w = content.getWidth(), h = content.getHeight();
    const juce::Rectangle<float> target (centreX - scale * w * 0.5f, centreY - scale * h * 0.5f, scale * w, scale * h);

    // Stays the identity when the content has no width or height, which keeps the divisions below
    // away from zero.
    juce::AffineTransform placement;

    if (w > 0.0f && h > 0.0f)
    {
        // Content of 24 by 24 at the origin, scale 2 and centre (50, 50) give a target of 48 by 48
        // at (26, 26), s = 2 and a shift of 26, so the content's middle (12, 12) lands on (50,
        // 50).
        const auto s = juce::jmax (target.getWidth() / w, target.getHeight() / h);
        placement = juce::AffineTransform::scale (s).translated (
            (target.getWidth() - w * s) * 0.5f + target.getX() - content.getX() * s,
            (target.getHeight() - h * s) * 0.5f + target.getY() - content.getY() * s);
    }

    // The rotation follows the placement because its pivot is given in target coordinates.
    drawable->draw (g, 1.0f, placement.rotated (rotation, centreX, centreY));
}
