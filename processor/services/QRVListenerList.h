#pragma once

#include <algorithm>
#include <vector>

/**
    A list of non-owned listeners that calls them in the order they were added, first-added first.

    A listener appears at most once. During call() a listener may remove itself or any other
    listener: a removed listener that has not been called yet in this pass is skipped, and none is
    called twice; listeners added during a pass are called at the end of that same pass. Calls may
    nest. Not thread-safe: one thread (the message thread, for every list of the framework) uses it.

    JUCE 7's ListenerList calls the most recently added listener first, which is why the framework
    keeps its own.
*/
template <class ListenerClass>
class QRVListenerList
{
public:
    QRVListenerList() = default;

    /** Adds a listener at the end unless it is null or already in the list. */
    void add (ListenerClass* listener)
    {
        if (listener != nullptr && ! contains (listener))
            listeners.push_back (listener);
    }

    /** Removes a listener if present; passes in progress stay consistent. */
    void remove (ListenerClass* listener)
    {
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        const auto index = (size_t) std::distance (listeners.begin(), found);
        listeners.erase (found);

        for (auto* pass : activePasses)
            if (index < pass->next)
                --pass->next;
    }

    bool contains (ListenerClass* listener) const
    {
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    int size() const noexcept { return (int) listeners.size(); }

    /** Calls callback (ListenerClass&) for every listener, in list order. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        Pass pass (*this);

        while (pass.next < listeners.size())
        {
            auto* listener = listeners[pass.next++];
            callback (*listener);
        }
    }

private:
    /** One pass of call(), registered while it runs so that remove() can keep it in step. */
    struct Pass
    {
        explicit Pass (QRVListenerList& l) : list (l) { list.activePasses.push_back (this); }

        ~Pass()
        {
            auto& passes = list.activePasses;
            passes.erase (std::find (passes.begin(), passes.end(), this));
        }

        QRVListenerList& list;
        size_t next = 0;
    };

    std::vector<ListenerClass*> listeners;
    std::vector<Pass*> activePasses;
};
