#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The lock state of the session: which host parameters and which node properties keep their
    values when the user loads a preset in the editor. It travels with the host state as the
    "SessionInfo" element.

    Parameter locks are bool properties "PARAM_LOCK_<parameter ID>" of the tree: unlocking stores
    false and the property stays. Node property locks live in one child per graph node,
    "LOCKED_PROPS_<node ID>", holding the locked property names with the value true: unlocking
    removes the name. Looking a node's child up creates it, empty, when it is missing.

    The tree has no lock of its own: it is written on the message thread and on the thread on which
    the host restores state; the audio thread never touches it.
*/
class QRVSessionInfo : public QRVProcessorAccess
{
public:
    /** Creates an empty "SessionInfo" tree. */
    explicit QRVSessionInfo (QRVProcessorInterface* processorInterface);

    /** The property that holds a parameter's lock. */
    static juce::Identifier getParameterLockKey (const juce::String& parameterId);

    /** The type of a node's child that holds its property locks. */
    static juce::Identifier getNodeLocksType (int nodeId);

    /** True when the parameter's lock property is true; a missing property reads as unlocked. */
    bool isParameterLocked (const juce::String& parameterId) const;

    /** Stores the parameter's lock as true or false; the property stays after unlocking. */
    void setParameterLocked (const juce::String& parameterId, bool shouldBeLocked);

    /** The node's "LOCKED_PROPS_" child, appended empty when it is missing. */
    juce::ValueTree getNodeLocks (int nodeId);

    /** Locking stores the property name with true in the node's child; unlocking removes it. */
    void setNodePropertyLocked (int nodeId, const juce::Identifier& propertyName, bool shouldBeLocked);

    /** True when the node's child holds the property name with a true value. Creates the child like
        every lookup does. */
    bool isNodePropertyLocked (int nodeId, const juce::Identifier& propertyName);

    /** Replaces every property and child of the tree with those of a saved element in time linear
        in its size. The `tree` handle moves to the new content: listeners added to it move along
        (they hear valueTreeRedirected), other handles keep the old content. A saved tree that no
        other handle shares and that has no parent (one passed with std::move) becomes the new
        content as it is; any other is copied first, so its holders never share the session's
        content. A saved tree of another type or with a repeated property name (not well-formed
        XML) leaves no locks, with a log line. */
    void replaceContent (juce::ValueTree saved);

    /** The "SessionInfo" tree. Hold this handle rather than a copy of it: replaceContent moves it
        to new content. */
    juce::ValueTree tree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSessionInfo)
};
