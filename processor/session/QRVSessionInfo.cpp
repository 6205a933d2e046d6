/*
 * Keeps lock flags for parameters and node properties in one ValueTree. Parameter locks are
 * properties of the root; node locks sit in one child per node id, where each flag carries the
 * name of the property it locks. A missing flag reads as unlocked, and no change goes through an
 * undo manager.
 */
#include "processor/session/QRVSessionInfo.h"

#include "constants/ProgramKeys.h"

QRVSessionInfo::QRVSessionInfo (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      tree (juce::Identifier (ProgramKeys::SessionInfo))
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

// Goes through getNodeLocks(), so a mere query adds the node's empty child when there is none;
// hence the method is not const.
bool QRVSessionInfo::isNodePropertyLocked (int nodeId, const juce::Identifier& propertyName)
{
    return (bool) getNodeLocks (nodeId).getProperty (propertyName, false);
}

// Flags that saved does not hold are gone afterwards; the root keeps its own type.
void QRVSessionInfo::replaceContent (const juce::ValueTree& saved)
{
    tree.copyPropertiesAndChildrenFrom (saved, nullptr);
}
