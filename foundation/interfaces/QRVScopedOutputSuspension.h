#pragma once

#include <juce_core/juce_core.h>

class QRVProcessorInterface;

/**
    Holds the processor's output suspended for as long as it lives: fadeOutAndSuspend() when it is
    made, the matching fadeInAndResume() when it goes, however the scope is left. A caller that
    changes what is rendered (a preset load, a new oversampling factor, a node property) keeps one
    around the change, so that no path through it, an early return added later included, leaves
    the output held.

    Holds overlap: the output comes back only once the last holder, on any thread, has gone (see
    QRVProcessorInterface::fadeOutAndSuspend).

    Threading: made and destroyed on one thread, any thread but the one that renders the blocks
    (there the fade-out is not waited for). Neither copyable nor movable: each one answers
    exactly one fadeOutAndSuspend().
*/
class QRVScopedOutputSuspension
{
public:
    /** Calls processor.fadeOutAndSuspend(), which returns once the output is silent, held for
        this object, or at the latest once its bounded wait has ended. */
    explicit QRVScopedOutputSuspension (QRVProcessorInterface& processor);

    /** Calls fadeInAndResume() on the same processor: this hold ends. */
    ~QRVScopedOutputSuspension();

private:
    QRVProcessorInterface& processor;

    JUCE_DECLARE_NON_COPYABLE (QRVScopedOutputSuspension)
    JUCE_DECLARE_NON_MOVEABLE (QRVScopedOutputSuspension)
};
