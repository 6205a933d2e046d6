#include "theme/ThemeTypefaces.h"

#include "theme/QRVNamedTypeface.h"

#include "theme/EmbeddedResources.h"

#include <array>

namespace ThemeTypefaces
{
    namespace
    {
        /*  True when the data starts with a TrueType or OpenType table directory whose tables all
            lie inside the data. JUCE 7's FreeType path dereferences a null face when FreeType
            rejects the data, so only data of this shape is handed to the platform's factory.
        */
        bool looksLikeFontFile (const void* data, size_t numBytes)
        {
            constexpr size_t headerSize = 12, tableRecordSize = 16;

            if (data == nullptr || numBytes < headerSize)
                return false;

            const auto* bytes = static_cast<const char*> (data);
            const auto version = juce::ByteOrder::bigEndianInt (bytes);

            if (version != 0x00010000u && version != 0x4f54544fu /* OTTO */ && version != 0x74727565u /* true */)
                return false;

            const auto numTables = (size_t) juce::ByteOrder::bigEndianShort (bytes + 4);

            if (numTables == 0 || numBytes < headerSize + numTables * tableRecordSize)
                return false;

            for (size_t i = 0; i < numTables; ++i)
            {
                const auto* record = bytes + headerSize + i * tableRecordSize;
                const auto offset = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 8);
                const auto length = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 12);

                if (offset + length > (juce::uint64) numBytes)
                    return false;
            }

            return true;
        }
    }

    juce::Typeface::Ptr createFromFontData (const void* data,
                                            size_t numBytes,
                                            const juce::String& family,
                                            const juce::String& style)
    {
        if (! looksLikeFontFile (data, numBytes))
            return nullptr;

        auto typeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);

        // JUCE's factories hand back a typeface object even when they could not read the data;
        // such a typeface has no name.
        if (typeface == nullptr || typeface->getName().isEmpty())
            return nullptr;

        if (typeface->getName() == family && typeface->getStyle() == style)
            return typeface;

        return new QRVNamedTypeface (typeface, family, style);
    }

    namespace
    {
        juce::Typeface::Ptr embedded (const char* data, int numBytes, const char* family, const char* style)
        {
            auto typeface = createFromFontData (data, (size_t) numBytes, family, style);
            jassert (typeface != nullptr); // the embedded font files are valid TrueType files
            return typeface;
        }

        const std::array<juce::Typeface::Ptr, 9>& allTypefaces()
        {
            using namespace ThemeResources;

            // Built in this order on first use, destroyed in reverse order at unload.
            static const auto typefaces = [] {
                std::array<juce::Typeface::Ptr, 9> made { embedded (R20, R20Size, "Inter", "Regular"),
                                                          embedded (R21, R21Size, "Inter", "Medium"),
                                                          embedded (R22, R22Size, "Inter", "SemiBold"),
                                                          embedded (R23, R23Size, "Inter", "Bold"),
                                                          embedded (R24, R24Size, "Termina", "Demi"),
                                                          embedded (R25, R25Size, "Termina", "Medium"),
                                                          embedded (R26, R26Size, "Termina Test", "Regular"),
                                                          embedded (R27, R27Size, "Rounded Mplus 1c", "Medium"),
                                                          embedded (R28, R28Size, "Shapiro", "95 Super Extd") };

                // Measuring a glyph makes JUCE create its glyph records and their bookkeeping
                // (in debug builds, the leak counter of each record type) now, before this array
                // is complete, so that bookkeeping is destroyed after the typefaces at unload
                // instead of reporting the typefaces' glyphs as leaked.
                for (auto& typeface : made)
                    if (typeface != nullptr)
                        typeface->getStringWidth ("A");

                return made;
            }();

            return typefaces;
        }

        template <size_t index>
        const juce::Typeface::Ptr& typeface()
        {
            return allTypefaces()[index];
        }
    }

    const Constant T0 { &typeface<0> };
    const Constant T1 { &typeface<1> };
    const Constant T2 { &typeface<2> };
    const Constant T3 { &typeface<3> };
    const Constant T4 { &typeface<4> };
    const Constant T5 { &typeface<5> };
    const Constant T6 { &typeface<6> };
    const Constant T7 { &typeface<7> };
    const Constant T8 { &typeface<8> };
}
