#include "tests/network/HttpSetUpHold.h"
#include "tests/network/ThreadNiceness.h"

HttpSetUpHold& HttpSetUpHold::get()
{
    // Never destroyed: the set-up may still wait in it as the process ends, and a child forked
    // meanwhile has that waiter in its copy without the thread, which destroying the condition
    // variable would wait for.
    static auto* const hold = new HttpSetUpHold();
    return *hold;
}

void HttpSetUpHold::holdHere()
{
    auto& hold = get();
    std::unique_lock<std::mutex> lock (hold.mutex);
    hold.thread = std::this_thread::get_id();
    hold.niceness = nicenessOfThisThread();
    hold.held = true;
    hold.changed.notify_all();
    hold.changed.wait (lock, [&] { return hold.released; });
}

bool HttpSetUpHold::waitUntilHeld()
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, std::chrono::seconds (5), [this] { return held; });
}

bool HttpSetUpHold::isHeld()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return held && ! released;
}

void HttpSetUpHold::release()
{
    const std::lock_guard<std::mutex> lock (mutex);
    released = true;
    changed.notify_all();
}

void HttpSetUpHold::releaseAfter (std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> lock (mutex);
    changed.wait_for (lock, time, [&] { return released; });
    released = true;
    changed.notify_all();
}

std::thread::id HttpSetUpHold::heldThread()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return thread;
}

int HttpSetUpHold::heldThreadsNiceness()
{
    const std::lock_guard<std::mutex> lock (mutex);
    return niceness;
}
