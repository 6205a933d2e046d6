#pragma once

#include <juce_core/juce_core.h>

#include <sys/inotify.h>
#include <unistd.h>

/** Counts, through Linux's inotify, how often a file is written in place or replaced by another
    (JUCE's replaceWithText writes a temporary file and renames it over the target) from the
    counter's construction on. Not thread-safe; count() reads what happened so far. */
class FileReplacementCounter
{
public:
    explicit FileReplacementCounter (const juce::File& fileToWatch)
        : file (fileToWatch), descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (descriptor >= 0)
            ::inotify_add_watch (descriptor,
                                 file.getParentDirectory().getFullPathName().toRawUTF8(),
                                 IN_MOVED_TO | IN_CLOSE_WRITE);
    }

    ~FileReplacementCounter()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    /** The writes and replacements of the file so far; -1 when inotify could not be used. */
    int count()
    {
        if (descriptor < 0)
            return -1;

        alignas (inotify_event) char buffer[16384];

        for (;;)
        {
            const auto numRead = ::read (descriptor, buffer, sizeof (buffer));

            if (numRead <= 0)
                return total;

            for (auto* p = buffer; p < buffer + numRead;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);

                if (event->len > 0 && file.getFileName() == juce::String::fromUTF8 (event->name))
                    ++total;

                p += sizeof (inotify_event) + event->len;
            }
        }
    }

private:
    juce::File file;
    int descriptor;
    int total = 0;

    JUCE_DECLARE_NON_COPYABLE (FileReplacementCounter)
};
