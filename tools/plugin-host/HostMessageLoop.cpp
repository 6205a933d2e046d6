#include "HostMessageLoop.h"

#include <cmath>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <vector>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <poll.h>
#endif

namespace HostMessageLoop
{
    namespace
    {
#if JUCE_WINDOWS
        /** Dispatches what is pending, then waits up to the time given for more. JUCE dispatches
            one message per pass (its own through its hidden window, the windows' ones after its
            modal check), so it is asked as long as the queue holds something. */
        void dispatchAndWait (int milliseconds)
        {
            MSG message;

            while (PeekMessage (&message, nullptr, 0, 0, PM_NOREMOVE))
                if (! juce::MessageManager::getInstance()->runDispatchLoopUntil (0))
                    return;

            if (milliseconds > 0)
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
