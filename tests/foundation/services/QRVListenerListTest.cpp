#include <gtest/gtest.h>

#include "foundation/services/QRVListenerList.h"
#include "tests/support/AllocationCounter.h"

#include <functional>
#include <utility>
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
            log->push_back (id);
            if (onCall)
                onCall();
        }
    };

    std::vector<int> callAll (QRVListenerList<Recorder>& list, std::vector<int>& log)
    {
        log.clear();
        list.call ([] (Recorder& r) { r.called(); });
        return log;
    }

    /** Listeners 1, 2 and 3, added in that order. */
    struct ThreeListeners
    {
        ThreeListeners()
        {
            for (auto& r : recorders)
                list.add (&r);
        }

        std::vector<int> log;
        Recorder recorders[3] { { 1, log }, { 2, log }, { 3, log } };
        QRVListenerList<Recorder> list;
    };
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
    b.onCall = [&] {
        list.remove (&b);
        list.remove (&d);
        list.add (&late);
    };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 2, 3, 5 }));

    // c removes a, which this pass has already called.
    b.onCall = nullptr;
    c.onCall = [&] { list.remove (&a); };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 3, 5 }));
    c.onCall = nullptr;
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 3, 5 }));
}

TEST (QRVListenerList, NestedCallsStayInStep)
{
    ThreeListeners three;
    auto& log = three.log;
    auto& list = three.list;
    auto& a = three.recorders[0];

    bool nested = false;
    a.onCall = [&] {
        if (nested)
            return;

        nested = true;
        list.call ([&] (Recorder& r) {
            log.push_back (r.id * 10);
            if (r.id == 2)
                list.remove (&a);
        });
    };

    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 10, 20, 30, 2, 3 }));
}

// A listener that leaves and joins again while a pass runs is still called once in that pass, at
// its first place; one that leaves before its turn and joins again is called at the end. In a
// nested pass the same holds for each pass on its own.
TEST (QRVListenerList, LeavingAndJoiningAgainDuringAPassCallsOnce)
{
    ThreeListeners three;
    auto& log = three.log;
    auto& list = three.list;
    Recorder &a = three.recorders[0], &b = three.recorders[1], &c = three.recorders[2];

    b.onCall = [&] {
        list.remove (&b);
        list.add (&b);
    };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ (list.size(), 3);
    b.onCall = nullptr;
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 3, 2 }));

    // a takes b (now last) out and back in before b's turn: b is still called, once.
    a.onCall = [&] {
        list.remove (&b);
        list.add (&b);
        list.remove (&b);
        list.add (&b);
    };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 3, 2 }));
    a.onCall = nullptr;

    // c, called in the outer pass, leaves and joins again inside a nested pass that has not
    // reached it yet: the nested pass calls it at its end, the outer pass not again.
    bool nested = false;
    c.onCall = [&] {
        if (std::exchange (nested, true))
            return;

        list.call ([&] (Recorder& r) {
            log.push_back (r.id * 10);
            if (r.id == 1)
            {
                list.remove (&c);
                list.add (&c);
            }
        });
    };
    EXPECT_EQ (callAll (list, log), (std::vector<int> { 1, 3, 10, 20, 30, 2 }));
    EXPECT_EQ (list.size(), 3);
}

// The parameters' lists are called for every notification: a pass, nested or not, and changes
// to the list during it allocate nothing once the list has held that many listeners.
TEST (QRVListenerList, APassAllocatesNothing)
{
    std::vector<int> log;
    log.reserve (64);
    Recorder a (1, log), b (2, log);
    QRVListenerList<Recorder> list;
    list.add (&a);
    list.add (&b);

    bool nested = false;
    a.onCall = [&] {
        if (! std::exchange (nested, true))
            list.call ([&] (Recorder& r) { log.push_back (r.id); });
    };
    b.onCall = [&] { list.remove (&a); };
    const auto call = [&] (Recorder& r) { r.called(); };

    AllocationCounter::ScopedCount count;
    list.call (call);
    EXPECT_EQ (count.getCount(), 0u);
}
