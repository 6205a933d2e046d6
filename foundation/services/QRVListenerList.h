#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

/**
    A list of non-owned listeners that calls them in the order they were added, first-added first.

    A listener appears at most once. During call() a listener may remove itself or any other
    listener: a removed listener that has not been called yet in this pass is skipped, and none is
    called twice, not even one that removes and adds itself again; listeners added during a pass
    (and not called in it before) are called at the end of that same pass. Calls may nest, up to
    maxNestedPasses deep. call() never allocates; add() may. Not thread-safe: one thread (the
    message thread, for every list of the framework) uses it.

    JUCE 7's ListenerList calls the most recently added listener first, which is why the framework
    keeps its own.
*/
template <class ListenerClass>
class QRVListenerList
{
public:
    /** How deep calls may nest; a pass deeper still calls each listener in the list once, but
        one that removes and adds itself again during it may be called a second time. */
    static constexpr int maxNestedPasses = 64;

    QRVListenerList() = default;

    /** Adds a listener at the end unless it is null or already in the list. */
    void add (ListenerClass* listener)
    {
        if (listener == nullptr || contains (listener))
            return;

        // A listener removed earlier in the passes under way keeps the record of who called it.
        std::uint64_t calledBy = 0;
        const auto removed = std::find_if (entries.begin(), entries.end(), [listener] (const Entry& e) {
            return e.removed && e.listener == listener;
        });

        if (removed != entries.end())
        {
            calledBy = removed->calledBy;
            removed->listener = nullptr;
        }

        entries.push_back ({ listener, calledBy, false });
        ++liveCount;
    }

    /** Removes a listener if present; passes in progress stay consistent. */
    void remove (ListenerClass* listener)
    {
        const auto found = std::find_if (entries.begin(), entries.end(), isLiveEntryOf (listener));

        if (found == entries.end())
            return;

        --liveCount;

        // While passes run, the entry stays in place (so their positions hold) and is dropped
        // when the outermost pass ends.
        if (depth > 0)
            found->removed = true;
        else
            entries.erase (found);
    }

    bool contains (ListenerClass* listener) const
    {
        return std::any_of (entries.begin(), entries.end(), isLiveEntryOf (listener));
    }

    int size() const noexcept { return liveCount; }

    /** Calls callback (ListenerClass&) for every listener, in list order. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        Pass pass (*this);

        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto& entry = entries[i];

            if (entry.removed || (entry.calledBy & pass.bit) != 0)
                continue;

            entry.calledBy |= pass.bit;
            auto* listener = entry.listener; // the callback may add, which moves the entries
            callback (*listener);
        }
    }

private:
    struct Entry
    {
        ListenerClass* listener;
        std::uint64_t calledBy; ///< bit d: the pass running at nesting depth d has called it
        bool removed;           ///< removed during a pass still running
    };

    /** One pass of call(): takes the next nesting depth's bit and, when it ends, clears it and,
        as the outermost pass, drops the entries removed while it ran. */
    struct Pass
    {
        explicit Pass (QRVListenerList& l)
            : list (l), bit (l.depth < maxNestedPasses ? std::uint64_t (1) << l.depth : 0)
        {
            ++list.depth;
        }

        ~Pass()
        {
            for (auto& entry : list.entries)
                entry.calledBy &= ~bit;

            if (--list.depth == 0)
                list.entries.erase (std::remove_if (list.entries.begin(),
                                                    list.entries.end(),
                                                    [] (const Entry& e) { return e.removed; }),
                                    list.entries.end());
        }

        QRVListenerList& list;
        const std::uint64_t bit;
    };

    static auto isLiveEntryOf (ListenerClass* listener)
    {
        return [listener] (const Entry& e) { return ! e.removed && e.listener == listener; };
    }

    std::vector<Entry> entries;
    int liveCount = 0;
    int depth = 0;
};
