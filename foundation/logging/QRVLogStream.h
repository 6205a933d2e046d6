#pragma once

#include <juce_core/juce_core.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QRVLogger;
class QRVProcessorInterface;

/**
    Collects the lines of one logging statement and writes them through the logger on flush or
    destruction. A level starts a new line unless the last pending line already has that level;
    text continues the last pending line, or starts one at the carried level (ERROR when there is
    none). Each pending line becomes one record. Belongs to the thread that obtained it; must not
    outlive the processor. A stream without a logger drops what it collects.
*/
class QRVLogStream
{
public:
    explicit QRVLogStream (QRVLogger* logger) noexcept;
    QRVLogStream (QRVLogStream&& other) noexcept;
    QRVLogStream& operator= (QRVLogStream&& other) noexcept;

    /** Flushes. */
    ~QRVLogStream();

    /** Starts a new line at that level, unless the last pending line already has it. */
    QRVLogStream& setLevel (int level);

    /** Appends text (UTF-8) to the last pending line. */
    QRVLogStream& append (const char* text);
    QRVLogStream& append (const std::string& text);
    QRVLogStream& append (const juce::String& text);

    /** Writes every pending line in order and empties the list; the last line's level becomes the
        carried level. */
    QRVLogStream& flush();

    /** Writes the text as one record at that level through the processor's log stream; does
        nothing without a processor. */
    static void write (QRVProcessorInterface* processor, int level, const juce::String& text);

private:
    struct Line
    {
        int level;
        juce::String text;
    };

    QRVLogger* logger = nullptr;
    std::vector<Line> pending;
    std::optional<int> carriedLevel;

    JUCE_DECLARE_NON_COPYABLE (QRVLogStream)
};
