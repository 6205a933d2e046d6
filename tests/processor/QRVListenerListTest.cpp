/*
 * Exercises the listener list through recorders that write their id to a shared log, so the log
 * shows who was called and in what order. A recorder can also run a callback in its turn, which
 * lets the tests change the list or start a second pass while the first is under way.
 */
#include <gtest/gtest.h>

#include "processor/services/QRVListenerList.h"

#include <functional>
#include <vector>

namespace
{
    struct Recorder
    {
        Recorder (int i, std::vector<int>& l) : id (i), log (&l) {}

        int id;
        std::vector<int>* log;
        std::function<void()> onCall;

        void called()
        {
            // The id goes in before the callback runs, so entries from a nested pass follow that
            // of the listener that started it.
            log->push_back (id);
            if (onCall)
                onCall();
        }
    };

    std::vector<int> callAll (QRVListenerList<Recorder>& list, std::vector<int>& log)
    {
        // Clearing first means the result holds this pass alone; it is returned as a copy, so
        // later passes leave it alone.
        log.clear();
        list.call ([] (Recorder& r) { r.called(); });
        return log;
    }
}

TEST (QRVListenerList, CallsInOrderOfAddingWithoutDuplicates)
{
    std::vector<int> log;
    Recorder a (1, log), b (2, log), c (3, log);
    QRVListenerList<Recorder> list;

    list.add (&a);
    list.add (&b);
    list.add (&a);
    list.add (&c);
    list.add (nullptr);
    EXPECT_EQ (list.size(), 3);
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 2, 3 }));

    Recorder stranger (9, log);
    // Removing a listener that was never added leaves the list as it is.
    list.remove (&stranger);
    list.remove (&b);
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 3 }));
}

TEST (QRVListenerList, ListenersMayChangeTheListDuringACall)
{
    std::vector<int> log;
    Recorder a (1, log), b (2, log), c (3, log), d (4, log), late (5, log);
    QRVListenerList<Recorder> list;

    for (auto* r : { &a, &b, &c, &d })
        list.add (r);

    // b removes itself and d (not called yet), and adds a latecomer; nobody is called twice.
    b.onCall = [&] { list.remove (&b); list.remove (&d); list.add (&late); };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 2, 3, 5 }));

    // c removes a, which this pass has already called.
    b.onCall = nullptr;
    // Removing an earlier entry shifts the rest down by one; the pass must still reach the last
    // listener, 5, without skipping it.
    c.onCall = [&] { list.remove (&a); };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 3, 5 }));
    c.onCall = nullptr;
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 3, 5 }));
}

TEST (QRVListenerList, NestedCallsStayInStep)
{
    std::vector<int> log;
    Recorder a (1, log), b (2, log), c (3, log);
    QRVListenerList<Recorder> list;

    for (auto* r : { &a, &b, &c })
        list.add (r);

    bool nested = false;
    a.onCall = [&]
    {
        // The nested pass logs directly and never calls this callback again; the flag guards
        // against a second start.
        if (nested)
            return;

        nested = true;
        // Nested entries are ids times ten. Removing a at id 2 happens while the outer pass has b
        // and c still to call, and both must follow once.
        list.call ([&] (Recorder& r) { log.push_back (r.id * 10); if (r.id == 2) list.remove (&a); });
    };

    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 10, 20, 30, 2, 3 }));
}
