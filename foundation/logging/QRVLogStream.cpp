/*
 * Buffers one statement's text as pairs of level and text, and hands each pair to the logger as
 * its own record. The level and text calls only change the pending list; the flush is the one
 * place that writes, and the destructor and move assignment go through it.
 */
#include "foundation/logging/QRVLogStream.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

QRVLogStream::QRVLogStream (QRVLogger* loggerToUse) noexcept : logger (loggerToUse) {}

QRVLogStream::QRVLogStream (QRVLogStream&& other) noexcept
    : logger (std::exchange (other.logger, nullptr)),
      pending (std::move (other.pending)),
      carriedLevel (other.carriedLevel)
{
    // A moved-from stream has no logger and no lines, so its destructor writes nothing and each
    // line is written once.
    other.pending.clear();
}

QRVLogStream& QRVLogStream::operator= (QRVLogStream&& other) noexcept
{
    if (this != &other)
    {
        // Lines collected so far belong to the old logger, so they go out before it is replaced.
        flush();
        logger = std::exchange (other.logger, nullptr);
        pending = std::move (other.pending);
        other.pending.clear();
        carriedLevel = other.carriedLevel;
    }

    return *this;
}

QRVLogStream::~QRVLogStream() { flush(); }

QRVLogStream& QRVLogStream::setLevel (int level)
{
    // Levels 2, 2 with texts "a", "b" give one record "ab"; levels 2, 3 give two, the first empty
    // if no text came between.
    if (pending.empty() || pending.back().level != level)
        pending.push_back ({ level, {} });

    return *this;
}

QRVLogStream& QRVLogStream::append (const juce::String& text)
{
    if (pending.empty())
        pending.push_back ({ carriedLevel.value_or (QRVLogLevel::error), {} });

    pending.back().text += text;
    return *this;
}

QRVLogStream& QRVLogStream::append (const char* text)
{
    return append (juce::String::fromUTF8 (text != nullptr ? text : ""));
}

QRVLogStream& QRVLogStream::append (const std::string& text)
{
    return append (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

QRVLogStream& QRVLogStream::flush()
{
    if (pending.empty())
        return *this;

    carriedLevel = pending.back().level;

    if (logger != nullptr)
        for (const auto& line : pending)
            logger->writeLine (line.text, line.level);

    pending.clear();
    return *this;
}

void QRVLogStream::write (QRVProcessorInterface* processor, int level, const juce::String& text)
{
    if (processor != nullptr)
        processor->getLogStream().setLevel (level).append (text);
}
