/*
 * Empties the log before a test and hands back what was written since, one string per line.
 * readWithoutTime() sends the lines that read() splits through withoutTime(), so expected text
 * need not know the clock. isWholeLine() wants raw lines from read(), because its pattern needs
 * the full time that withoutTime() cuts away.
 */
#include "tests/support/LogFileLines.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/platform/QRVProductFolders.h"

#include <regex>

namespace LogFileLines
{
    void resetProductFolder()
    {
        auto product = getProductFolder();
        // A read-only folder keeps its entries from being removed, so write access is restored
        // throughout before the deletion.
        product.setReadOnly (false, true);
        product.deleteRecursively();
        getLogFile().getParentDirectory().createDirectory();

        // A note about records an earlier test could not write goes out with the old log, not
        // into the next test's.
        appendLogLine ({});
        getLogFile().deleteFile();
    }

    juce::StringArray read()
    {
        const auto file = getLogFile();

        if (! file.existsAsFile())
            return {};

        juce::StringArray lines;
        lines.addTokens (file.loadFileAsString(), "\n", "");

        // A closing line feed leaves an empty last token: "a\nb\n" splits into "a", "b" and "".
        // Only that one goes; blank lines within the log stay.
        if (lines.size() > 0 && lines[lines.size() - 1].isEmpty())
            lines.remove (lines.size() - 1);

        return lines;
    }

    juce::String withoutTime (const juce::String& line)
    {
        static const std::regex time (R"(^\[\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}):)");
        const auto text = line.toStdString();
        std::smatch match;

        if (! std::regex_search (text, match, time))
            return line;

        return "[T:" + juce::String::fromUTF8 (text.substr ((size_t) match.length (0)).c_str());
    }

    bool isWholeLine (const juce::String& line)
    {
        static const std::regex wholeLine (R"(^\[\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))"
                                           R"(:Tarvex(:[^:\]]*:[0-9a-f]{8})?\])"
                                           R"(\[(TRACE|DEBUG|INFO |WARN |ERROR|FOCUS)\]( .*)?$)");
        return std::regex_match (line.toStdString(), wholeLine);
    }

    juce::StringArray readWithoutTime()
    {
        juce::StringArray result;

        for (const auto& line : read())
            result.add (withoutTime (line));

        return result;
    }
}
