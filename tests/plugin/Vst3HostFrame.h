#pragma once

// The frame a Linux VST3 host gives an editor, for the small hosts of the tests that open the
// built plug-in's editor through its own interfaces. Header only.

#include "tests/support/PollFor.h"

#include <pluginterfaces/gui/iplugview.h>

#include <algorithm>
#include <mutex>
#include <poll.h>
#include <utility>
#include <vector>

/**
    An editor's frame with the run loop that the plug-in hands its descriptors and timers to, so
    that the host's thread runs the plug-in's messages while the editor is open. It lives on the
    host thread's stack, past the editor, so its reference count is fixed.
    Threading: the plug-in may register and unregister on any thread; runOnce() and pumpUntil()
    on the thread that opened the editor.
*/
class Vst3HostFrame : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    /** Waits up to waitMs for a registered descriptor to have something to read, then calls the
        handler of each that has, and each timer, once. */
    void runOnce (int waitMs = 0)
    {
        std::vector<std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>> handlersNow;
        std::vector<Steinberg::Linux::ITimerHandler*> timersNow;

        // A handler may register or unregister while it runs: the loop works on copies.
        {
            const std::lock_guard<std::mutex> lock (mutex);
            handlersNow = handlers;
            timersNow = timers;
        }

        std::vector<pollfd> watched;

        for (const auto& entry : handlersNow)
            watched.push_back ({ entry.second, POLLIN, 0 });

        if (! watched.empty() && ::poll (watched.data(), (nfds_t) watched.size(), waitMs) > 0)
            for (const auto& descriptor : watched)
                if ((descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    for (const auto& [handler, fd] : handlersNow)
                        if (fd == descriptor.fd)
                            handler->onFDIsSet (fd);

        for (auto* timer : timersNow)
            timer->onTimer();
    }

    /** Runs the loop until the condition holds or the time-out passes; whether it held. */
    template <typename Condition>
    bool pumpUntil (Condition condition, int timeoutMs)
    {
        return pollFor ([&] {
            runOnce (10);
            return condition();
        }, timeoutMs);
    }

    /** Whether the plug-in registered any descriptor. */
    bool hasHandlers()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return ! handlers.empty();
    }

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView*, Steinberg::ViewRect*) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        handlers.emplace_back (handler, fd);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        handlers.erase (std::remove_if (handlers.begin(),
                                        handlers.end(),
                                        [handler] (const auto& entry) { return entry.first == handler; }),
                        handlers.end());
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        timers.push_back (handler);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        timers.erase (std::remove (timers.begin(), timers.end(), handler), timers.end());
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override
    {
        using namespace Steinberg;

        if (FUnknownPrivate::iidEqual (asked, FUnknown::iid) || FUnknownPrivate::iidEqual (asked, IPlugFrame::iid))
            *object = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (asked, Linux::IRunLoop::iid))
            *object = static_cast<Linux::IRunLoop*> (this);
        else
            *object = nullptr;

        return *object != nullptr ? kResultOk : kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::mutex mutex;
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor>> handlers;
    std::vector<Steinberg::Linux::ITimerHandler*> timers;
};
