#include "HostMessageLoop.h"

#include <cmath>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <vector>

// JUCE's hook for a loop that runs outside it (its plug-in wrappers hand the descriptors to their
// hosts through it); juce_events.h does not include it.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#endif

namespace HostMessageLoop
{
    namespace
    {
#if JUCE_WINDOWS
        /** Dispatches one pending message or, with none, waits up to the time given for one. JUCE
            dispatches one message per call (its own through its hidden window, the windows' ones
            after its modal check); the caller looks at the time between messages, as JUCE's own
            loop does, so a stream of messages cannot hold it past its time. */
        void dispatchAndWait (int milliseconds)
        {
            MSG message;

            if (PeekMessage (&message, nullptr, 0, 0, PM_NOREMOVE))
                juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
            else if (milliseconds > 0)
                MsgWaitForMultipleObjectsEx (0, nullptr, (DWORD) milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
#else
        /** Waits up to the time given until one of the descriptors JUCE's run loop knows can be
            read (the message queue's socket, the X connection, those the plug-in registered), then
            calls their callbacks, as a host's run loop calls a plug-in's handlers. */
        void dispatchAndWait (int milliseconds)
        {
            std::vector<pollfd> descriptors;

            for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
                descriptors.push_back ({ fd, POLLIN, 0 });

            if (poll (descriptors.data(), (nfds_t) descriptors.size(), milliseconds) <= 0)
                return;

            for (const auto& descriptor : descriptors)
                if (descriptor.revents != 0)
                    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (descriptor.fd);
        }
#endif
    }

    void runFor (int milliseconds)
    {
        const auto& messageManager = *juce::MessageManager::getInstance();
        const auto end = juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, milliseconds);

        for (;;)
        {
            const auto remaining = juce::jmax (0, (int) std::ceil (end - juce::Time::getMillisecondCounterHiRes()));
            dispatchAndWait (remaining);

            if (remaining == 0 || messageManager.hasStopMessageBeenSent())
                return;
        }
    }
}
