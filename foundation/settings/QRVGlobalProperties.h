#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The processing options that travel with a saved state or preset: the number of 2x oversampling
    stages and the index of the graph's internal block size.

    Each value has a change flag. A setter stores the value in the tree, then in an atomic copy, and
    raises the flag last with release ordering; the audio thread reads a flag with acquire ordering
    and then the atomic copy, so when it sees a raised flag it also sees the new value. It acts on
    the change between two blocks and clears the flag. The audio thread never reads the tree.

    Threading: the setters and copyTree may be called from any thread but the audio thread (a
    host's restore on its own thread beside a setting changed in the editor); they take the tree's
    lock, which nothing else holds, so the tree is never written by two threads at once or read
    while written. Other threads read the values through the getters.
*/
class QRVGlobalProperties : public QRVProcessorAccess
{
public:
    /** Creates the "Global_Properties" tree with OversamplingFactor 0 and InternalBlockSize 5,
        both flags clear. */
    explicit QRVGlobalProperties (QRVProcessorInterface* processorInterface);

    /** Limits the value to 0..2; when that differs from the stored value, stores it and then raises
        the re-prepare flag. An equal value changes nothing. */
    void setOversamplingFactor (int value);

    /** Stores the value as given (an index outside 0..5 selects the largest block size when it is
        used); when it differs from the stored value, stores it and then raises the block-size flag. */
    void setInternalBlockSize (int value);

    /** The values last set, read from their atomic copies: callable from any thread. */
    int getOversamplingFactor() const noexcept;
    int getInternalBlockSize() const noexcept;

    /** A deep copy of the tree, taken under its lock, for a state being saved. */
    juce::ValueTree copyTree() const;

    /** The "Global_Properties" tree; never replaced, so listeners and references stay valid.
        Written only by the setters; read it directly only where no setter can run (a copy for
        a saved state comes from copyTree). */
    juce::ValueTree tree;

    /** Raised after OversamplingFactor changed: the processor prepares again before the next block. */
    std::atomic<bool> reprepareFlag { false };

    /** Raised after InternalBlockSize changed: the graph is prepared again before the next block. */
    std::atomic<bool> blockSizeFlag { false };

private:
    std::atomic<int> oversamplingFactor, internalBlockSize;
    juce::CriticalSection treeLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVGlobalProperties)
};
