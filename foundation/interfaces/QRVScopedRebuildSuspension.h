#pragma once

#include <juce_core/juce_core.h>

class QRVAudioGraphManagerInterface;

/**
    Holds the graph's rebuilds back for as long as it lives: setRebuildEnabled (false) when it is
    made, the matching setRebuildEnabled (true) when it goes, however the scope is left. A caller
    that makes several graph edits that belong together (a preset load, a set of connections) keeps
    one around them, so that no path through them, an exception or an early return included,
    leaves rebuilds off for good.

    Holds overlap: the graph rebuilds once the last holder, on any thread, has gone (the graph
    counts them).

    Threading: made and destroyed on one thread, any thread the graph manager's setRebuildEnabled
    allows. Neither copyable nor movable: each one answers exactly one setRebuildEnabled (false).
*/
class QRVScopedRebuildSuspension
{
public:
    /** Calls graph.setRebuildEnabled (false). */
    explicit QRVScopedRebuildSuspension (QRVAudioGraphManagerInterface& graph);

    /** Calls setRebuildEnabled (true) on the same graph, which rebuilds when this was the last
        hold and the topology changed meanwhile. */
    ~QRVScopedRebuildSuspension();

private:
    QRVAudioGraphManagerInterface& graph;

    JUCE_DECLARE_NON_COPYABLE (QRVScopedRebuildSuspension)
    JUCE_DECLARE_NON_MOVEABLE (QRVScopedRebuildSuspension)
};
