#pragma once

#include <juce_core/juce_core.h>

class QRVProcessorNodeDeepBase;

/**
    Holds one node's rendering for as long as it lives: holdRendering() when it is made, the
    matching releaseRendering() when it goes, however the scope is left (an early return, an
    exception). A caller that changes a node's state keeps one around the change, so that the node
    renders silent meanwhile and comes back once the change is complete.

    Unlike juce::AudioProcessor::suspendProcessing it never takes the node's callback lock, which
    the audio thread holds for a whole block: making one never waits for the audio thread, however
    starved that thread is. So a block of the node that had begun before it may still be running
    while it lives (see QRVProcessorNodeBase for what may be written then).

    Threading: made and destroyed on one thread, any thread. Holds on one node overlap: the node
    renders again once the last has gone. Neither copyable nor movable: each one answers exactly
    one holdRendering().
*/
class QRVScopedNodeSuspension
{
public:
    /** Takes a render hold on the node; returns at once. */
    explicit QRVScopedNodeSuspension (QRVProcessorNodeDeepBase& node) noexcept;

    /** Releases that hold: the node's next block renders it again unless another hold remains. */
    ~QRVScopedNodeSuspension();

private:
    QRVProcessorNodeDeepBase& node;

    JUCE_DECLARE_NON_COPYABLE (QRVScopedNodeSuspension)
    JUCE_DECLARE_NON_MOVEABLE (QRVScopedNodeSuspension)
};
