#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/ScopedMountNamespace.h"

#include <memory>

/**
    Makes a folder refuse writes from the calling thread while it lives, root's included.

    The folder's permission bits are cleared first, which stops every user but root from making or
    removing a file in it; a file already in it still takes its owner's writes. Root may write
    into any folder whatever its bits, so for root the folder is then also bound onto itself
    read-only in a mount namespace that the calling thread alone enters: a read-only file system
    refuses root as well, and every write to a file in it. The thread leaves that namespace again
    when the object ends, and the mount ends with it; other threads and processes never see it,
    and nothing of it outlives the program, however it ends. A test that needs the read-only file
    system where the program is not root runs as root of a user namespace (UserNamespaceRerun).

    refusesWrites() says whether it worked; it does not on a machine that lets root make no mount
    namespace (a container without the capability), and whyNot() then says why.

    Threads: made, used for the writes under test and destroyed on one thread; the code under test
    must write from that thread.
*/
class ScopedReadOnlyFolder
{
public:
    explicit ScopedReadOnlyFolder (const juce::File& folder);
    ~ScopedReadOnlyFolder();

    /** True when a file can no longer be made in the folder. */
    bool refusesWrites() const;

    /** Why writes are still possible; empty when they are refused. */
    const juce::String& whyNot() const noexcept { return reason; }

    ScopedReadOnlyFolder (const ScopedReadOnlyFolder&) = delete;
    ScopedReadOnlyFolder& operator= (const ScopedReadOnlyFolder&) = delete;

private:
    void mountReadOnly();

    juce::File folder;
    juce::String reason;
    bool permissionsCleared = false;
    std::unique_ptr<ScopedMountNamespace> mountNamespace;
};
