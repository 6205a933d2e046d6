#include "foundation/session/QRVSession.h"

namespace
{
    /** The session of this loaded library: its lock and a reference to the live session's ID that
        expires when the last member lets go of it. Built on first use; each of the plug-in's
        libraries has its own. */
    struct LibrarySession
    {
        juce::SpinLock lock;
        std::weak_ptr<const juce::String> liveId;
    };

    LibrarySession& getLibrarySession()
    {
        static LibrarySession session;
        return session;
    }
}

QRVSession::QRVSession()
{
    // Everything that allocates is made before the lock is taken; a joining member drops it.
    auto newId = std::make_shared<const juce::String> (makeId());

    auto& session = getLibrarySession();
    const juce::SpinLock::ScopedLockType sl (session.lock);

    id = session.liveId.lock();

    if (id == nullptr)
    {
        id = std::move (newId);
        session.liveId = id;
        owner = true;
    }
}

QRVSession::~QRVSession() = default;

juce::String QRVSession::makeId() { return juce::Uuid().toDashedString().toLowerCase(); }
