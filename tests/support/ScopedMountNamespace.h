#pragma once

#include <juce_core/juce_core.h>

/**
    A mount namespace of the calling thread's own while it lives: the thread leaves the namespace
    the rest of the machine uses, the new namespace's mounts are made private (so nothing mounted
    in it spreads back), and the thread returns to its old namespace and working folder when the
    object ends; the namespace's mounts go with it. Other threads and processes never see them.

    isActive() says whether it worked; it does not where root may make no mount namespace (a
    container without the capability), and whyNot() then says why. systemError() words a failed
    call of the caller's in the same way.

    Threads: made and destroyed on one thread.
*/
class ScopedMountNamespace
{
public:
    ScopedMountNamespace();
    ~ScopedMountNamespace();

    /** True while the thread is in a namespace of its own. */
    bool isActive() const noexcept { return entered && reason.isEmpty(); }

    /** Why there is no namespace of its own; empty when there is. */
    const juce::String& whyNot() const noexcept { return reason; }

    /** Returns to the old namespace early; the destructor then does nothing more. */
    void leave();

    /** "what: the system's words for errno", or that the system offers no such thing. */
    static juce::String systemError (const char* what);

    ScopedMountNamespace (const ScopedMountNamespace&) = delete;
    ScopedMountNamespace& operator= (const ScopedMountNamespace&) = delete;

private:
    juce::String reason;
    bool entered = false;
    int originalNamespace = -1;
    int originalDirectory = -1;
};
