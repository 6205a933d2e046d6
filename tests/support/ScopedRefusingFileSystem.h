#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/ScopedMountNamespace.h"

#include <memory>

/**
    Puts a file system that refuses writes under a folder while it lives, for the calling thread
    only: a 64 KiB tmpfs is mounted on the folder in a mount namespace that the thread alone enters
    (as ScopedReadOnlyFolder does), the folder's plain files are copied onto it, and then it is
    either filled until it takes no further byte (Refusal::full) or remounted read-only
    (Refusal::readOnly). The sub-folders named in keptWritable stay what they were (bound from the
    real folder), so a log file in one of them is still written, and seen by everybody.

    Nothing the code under test writes into the folder outlives the object; the folder's own files
    are untouched. isActive() says whether it worked (it does not where the program is not root,
    which a test meets with UserNamespaceRerun, or where root may make no mount namespace), and
    whyNot() then says why.

    Threads: made, used for the writes under test and destroyed on one thread.
*/
class ScopedRefusingFileSystem
{
public:
    /** How the file system refuses writes. */
    enum class Refusal
    {
        full,
        readOnly
    };

    ScopedRefusingFileSystem (const juce::File& folder, Refusal refusal, const juce::StringArray& keptWritable);
    ~ScopedRefusingFileSystem();

    /** True when the folder now refuses writes as asked. */
    bool isActive() const noexcept { return reason.isEmpty(); }

    /** Why the folder could not be set up; empty when it was. */
    const juce::String& whyNot() const noexcept { return reason; }

    /** The name of the file that fills a full file system; no such file on a read-only one. */
    static constexpr const char* fillerName = "filler.bin";

    ScopedRefusingFileSystem (const ScopedRefusingFileSystem&) = delete;
    ScopedRefusingFileSystem& operator= (const ScopedRefusingFileSystem&) = delete;

private:
    void setUp (Refusal refusal, const juce::StringArray& keptWritable);
    void fill();

    juce::File folder;
    juce::String reason;
    std::unique_ptr<ScopedMountNamespace> mountNamespace;
};
