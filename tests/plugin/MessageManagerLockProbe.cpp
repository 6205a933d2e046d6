// Whether a MessageManagerLock can end, and its condition variable be destroyed, while the message
// thread is still signalling it:
//
//     tarvex-message-lock-probe
//
// The message thread sets the lock's flags and then broadcasts on the lock's event. A thread that
// reads the flags before it waits goes on at once; the plug-in's teardown takes several such locks
// in a row, each made at the address of the one before, and a broadcast on a condition variable
// made anew under it blocked the message thread for good. This probe puts each lock of a few in
// that order without any timing: it holds the locking thread just after it posted its message until
// the message thread is inside the broadcast, and holds that broadcast until the locking thread
// either destroys the condition variable (the fault) or blocks on a lock the message thread holds
// (it waits for the signal to return). The C library calls involved are replaced in this program.
//
// Prints "destroyed while signalled: N of M" and "message-lock-probe: OK" when N is 0. A run that
// crashes, or that has not ended after a minute (a round whose hand-over never comes), prints every
// thread's backtrace first.

#include "tests/support/ThreadBacktraces.h"
#include "tools/plugin-host/HostWatchdog.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
    template <typename Function>
    Function* nextDefinition (const char* name)
    {
        return reinterpret_cast<Function*> (dlsym (RTLD_NEXT, name));
    }

    // Looked up before any thread starts, so no replaced call looks them up itself.
    auto* const realBroadcast = nextDefinition<int (pthread_cond_t*)> ("pthread_cond_broadcast");
    auto* const realDestroy = nextDefinition<int (pthread_cond_t*)> ("pthread_cond_destroy");
    auto* const realLock = nextDefinition<int (pthread_mutex_t*)> ("pthread_mutex_lock");
    auto* const realTryLock = nextDefinition<int (pthread_mutex_t*)> ("pthread_mutex_trylock");
    auto* const realWrite = nextDefinition<ssize_t (int, const void*, size_t)> ("write");

    /** One round's hand-over between the two threads, all through semaphores, which take none of
        the replaced calls. */
    struct Round
    {
        std::atomic<bool> armed { false };
        std::atomic<bool> posted { false };
        std::atomic<long> messageThread { 0 }, lockingThread { 0 };
        std::atomic<pthread_cond_t*> signalling { nullptr };
        std::atomic<bool> released { false };
        sem_t broadcastEntered, broadcastReleased;
        std::atomic<int> destroyedWhileSignalled { 0 };

        Round()
        {
            sem_init (&broadcastEntered, 0, 0);
            sem_init (&broadcastReleased, 0, 0);
        }

        void release()
        {
            if (! released.exchange (true))
                sem_post (&broadcastReleased);
        }
    };

    Round probe;

    long thisThread() { return (long) syscall (SYS_gettid); }

    bool isLockingThreadInRound() { return probe.armed.load() && thisThread() == probe.lockingThread.load(); }
}

extern "C"
{
    // The locking thread's first write of a round (to the message queue's socket: what goes to the
    // standard descriptors is a crash's report) posts its lock's message: it goes on once the
    // message thread is inside the broadcast that follows the flags. JUCE's queue holds the message
    // before this write, but the message thread reads one byte of the socket for each message it
    // takes, and no other post is under way in this program meanwhile: it takes this one only after
    // this write, so its broadcast always finds the flag set. Set after the write, the flag could
    // come after that broadcast, and nothing would then wake this thread.
    ssize_t write (int fd, const void* data, size_t size)
    {
        if (fd > STDERR_FILENO && isLockingThreadInRound() && ! probe.posted.exchange (true))
        {
            const auto written = realWrite (fd, data, size);

            while (sem_wait (&probe.broadcastEntered) != 0 && errno == EINTR) {}

            return written;
        }

        return realWrite (fd, data, size);
    }

    int pthread_cond_broadcast (pthread_cond_t* condition)
    {
        if (probe.armed.load() && thisThread() == probe.messageThread.load() && probe.posted.load()
            && probe.signalling.load() == nullptr)
        {
            probe.signalling.store (condition);
            sem_post (&probe.broadcastEntered);

            while (sem_wait (&probe.broadcastReleased) != 0 && errno == EINTR) {}

            const auto result = realBroadcast (condition);
            probe.signalling.store (nullptr);
            return result;
        }

        return realBroadcast (condition);
    }

    int pthread_cond_destroy (pthread_cond_t* condition)
    {
        if (condition == probe.signalling.load())
        {
            probe.destroyedWhileSignalled.fetch_add (1);
            probe.release();
        }

        return realDestroy (condition);
    }

    // Blocking on a lock that the held message thread has means waiting for it: the broadcast
    // goes on.
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (isLockingThreadInRound() && probe.signalling.load() != nullptr)
        {
            const auto result = realTryLock (mutex);

            if (result != EBUSY)
                return result;

            probe.release();
        }

        return realLock (mutex);
    }
}

int main()
{
    ThreadBacktraces::printOnCrash();

    if (realBroadcast == nullptr || realDestroy == nullptr || realLock == nullptr || realTryLock == nullptr
        || realWrite == nullptr)
    {
        std::printf ("message-lock-probe: the C library's calls were not found\n");
        return 1;
    }

    // A few locks take milliseconds: a minute is only for a round that never ends, and outlives
    // JUCE's shutdown too.
    const HostWatchdog watchdog ("message-lock-probe", 60.0);
    const juce::ScopedJuceInitialiser_GUI juce;
    probe.messageThread.store (thisThread());

    constexpr int rounds = 4;
    int destroyed = 0;
    std::atomic<bool> done { false };

    std::thread locking ([&] {
        probe.lockingThread.store (thisThread());

        for (int i = 0; i < rounds; ++i)
        {
            probe.posted.store (false);
            probe.released.store (false);
            probe.armed.store (true);

            {
                const juce::MessageManagerLock lock;
            }

            probe.armed.store (false);

            // The next round starts once this one's broadcast has returned.
            while (probe.signalling.load() != nullptr)
                std::this_thread::yield();

            destroyed += probe.destroyedWhileSignalled.exchange (0);
        }

        done.store (true);
    });

    while (! done.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    locking.join();

    std::printf ("destroyed while signalled: %d of %d\n", destroyed, rounds);

    if (destroyed != 0)
        return 1;

    std::printf ("message-lock-probe: OK\n");
    return 0;
}
