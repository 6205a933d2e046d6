/*
 * Keeps two integer options in a tree for saving and mirrors each in an atomic for lock-free
 * reading. Both setters take the lock and go through one helper, which updates tree, copy and flag
 * in that order and does nothing for an unchanged value. Flags are only raised here; lowering them
 * is left to the code that acts on them.
 */
#include "foundation/settings/QRVGlobalProperties.h"

#include "constants/GraphStateSectionNames.h"
#include "constants/ProgramKeys.h"

namespace
{
    constexpr int defaultOversamplingFactor = 0;
    constexpr int defaultInternalBlockSize = 5;
    constexpr int maximumOversamplingFactor = 2;

    /** Stores the value in the tree and its copy and raises the flag when it differs from the
        stored one. The copy is written before the flag is published, so a reader that sees the flag
        sees the value. */
    void storeAndFlag (juce::ValueTree& tree,
                       const juce::Identifier& key,
                       int value,
                       std::atomic<int>& copy,
                       std::atomic<bool>& flag)
    {
        // A missing property would read as 0, so without the hasProperty test a first value of 0
        // would never be stored. Setting oversampling to 5 and then 7 limits both to 2, so the
        // second call returns here without raising the flag again.
        if (tree.hasProperty (key) && (int) tree[key] == value)
            return;

        // Tree listeners run inside this call, with the lock held and the atomic copy still at its
        // old value.
        tree.setProperty (key, value, nullptr);
        copy.store (value, std::memory_order_relaxed);
        flag.store (true, std::memory_order_release);
    }
}

QRVGlobalProperties::QRVGlobalProperties (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      tree (juce::Identifier (GraphStateSectionNames[4])),
      oversamplingFactor (defaultOversamplingFactor),
      internalBlockSize (defaultInternalBlockSize)
{
    // Written directly rather than through the setters, so both flags stay clear.
    tree.setProperty (ProgramKeys::OversamplingFactor, defaultOversamplingFactor, nullptr);
    tree.setProperty (ProgramKeys::InternalBlockSize, defaultInternalBlockSize, nullptr);
}

void QRVGlobalProperties::setOversamplingFactor (int value)
{
    const juce::ScopedLock sl (treeLock);
    storeAndFlag (tree,
                  ProgramKeys::OversamplingFactor,
                  juce::jlimit (0, maximumOversamplingFactor, value),
                  oversamplingFactor,
                  reprepareFlag);
}

void QRVGlobalProperties::setInternalBlockSize (int value)
{
    const juce::ScopedLock sl (treeLock);
    storeAndFlag (tree, ProgramKeys::InternalBlockSize, value, internalBlockSize, blockSizeFlag);
}

juce::ValueTree QRVGlobalProperties::copyTree() const
{
    const juce::ScopedLock sl (treeLock);
    return tree.createCopy();
}

int QRVGlobalProperties::getOversamplingFactor() const noexcept
{
    return oversamplingFactor.load (std::memory_order_relaxed);
}

int QRVGlobalProperties::getInternalBlockSize() const noexcept
{
    return internalBlockSize.load (std::memory_order_relaxed);
}
