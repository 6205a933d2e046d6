#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/**
    One processor instance's membership of its library's session.

    The live instances of one loaded library share a session ID. The instance that finds no live
    session starts one: it makes the ID and becomes the session owner. Every later instance joins
    that session and is not the owner. The session ends when the last member is destroyed; the
    next instance starts a new one with a new ID.

    Whether a new session starts, its ID and its owner are settled in one step under the library's
    session lock, so two instances created at the same moment on two threads can never both
    become the owner, and no member ever sees a session without its ID. The ID never changes
    afterwards and is read without a lock.
*/
class QRVSession
{
public:
    /** Joins the library's live session, or starts a new one and becomes its owner. Any thread. */
    QRVSession();

    /** Leaves the session; the last member to leave ends it. Any thread. */
    ~QRVSession();

    /** The session's ID: a random UUID in dashed lower-case form, the same for every member. */
    const juce::String& getId() const noexcept { return *id; }

    /** True for the member that started the session; stays true for it while it lives. */
    bool isOwner() const noexcept { return owner; }

    /** A new random UUID in dashed lower-case form (36 characters, dashes after 8, 12, 16 and
        20 hexadecimal digits), as used for session and instance IDs. */
    static juce::String makeId();

private:
    std::shared_ptr<const juce::String> id;
    bool owner = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSession)
};
