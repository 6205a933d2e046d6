#include "foundation/session/QRVSessionInfo.h"

#include "constants/ProgramKeys.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"

#include <unordered_set>

QRVSessionInfo::QRVSessionInfo (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface), tree (juce::Identifier (ProgramKeys::SessionInfo))
{
}

juce::Identifier QRVSessionInfo::getParameterLockKey (const juce::String& parameterId)
{
    return juce::Identifier ("PARAM_LOCK_" + parameterId);
}

juce::Identifier QRVSessionInfo::getNodeLocksType (int nodeId)
{
    return juce::Identifier ("LOCKED_PROPS_" + juce::String (nodeId));
}

bool QRVSessionInfo::isParameterLocked (const juce::String& parameterId) const
{
    return (bool) tree.getProperty (getParameterLockKey (parameterId), false);
}

void QRVSessionInfo::setParameterLocked (const juce::String& parameterId, bool shouldBeLocked)
{
    tree.setProperty (getParameterLockKey (parameterId), shouldBeLocked, nullptr);
}

juce::ValueTree QRVSessionInfo::getNodeLocks (int nodeId)
{
    return tree.getOrCreateChildWithName (getNodeLocksType (nodeId), nullptr);
}

void QRVSessionInfo::setNodePropertyLocked (int nodeId, const juce::Identifier& propertyName, bool shouldBeLocked)
{
    auto locks = getNodeLocks (nodeId);

    if (shouldBeLocked)
        locks.setProperty (propertyName, true, nullptr);
    else
        locks.removeProperty (propertyName, nullptr);
}

bool QRVSessionInfo::isNodePropertyLocked (int nodeId, const juce::Identifier& propertyName)
{
    return (bool) getNodeLocks (nodeId).getProperty (propertyName, false);
}

namespace
{
    /** Whether a tree or one of its descendants holds one property name twice, as a hand-made or
        damaged element with a repeated attribute does. Linear in the number of properties. */
    bool repeatsAPropertyName (const juce::ValueTree& tree)
    {
        // Identifiers are pooled: equal names share one text address.
        std::unordered_set<const void*> seen;
        seen.reserve ((size_t) tree.getNumProperties());

        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (! seen.insert (tree.getPropertyName (i).getCharPointer().getAddress()).second)
                return true;

        for (const auto& child : tree)
            if (repeatsAPropertyName (child))
                return true;

        return false;
    }
}

void QRVSessionInfo::replaceContent (juce::ValueTree saved)
{
    // Copying property by property looks each name up in the growing set, which takes seconds for
    // a saved element with many thousands of locks. This handle moves to the saved tree instead,
    // taking its listeners along; a tree someone else still holds is copied first, in one pass.
    const bool heldElsewhere = saved.getReferenceCount() > 1 || saved.getParent().isValid();
    auto fresh = ! saved.isValid() ? juce::ValueTree (tree.getType())
                 : heldElsewhere   ? saved.createCopy()
                                   : std::move (saved);

    if (fresh.getType() != tree.getType() || repeatsAPropertyName (fresh))
    {
        QRVLogStream::write (processor,
                             QRVLogLevel::warn,
                             "THE SAVED " + tree.getType().toString()
                                 + " IS DAMAGED (ANOTHER TYPE OR A REPEATED NAME); STARTING WITHOUT LOCKS");
        fresh = juce::ValueTree (tree.getType());
    }

    tree = fresh;
}
