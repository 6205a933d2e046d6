/*
 * Ties a control to one tree property by listening on a tree handle and resolving the tree id
 * afresh for each read, write and lock lookup. Binding stores the id and name, registers the
 * listener and then calls propertyChanged() once. Later tree callbacks are filtered by name and
 * reach the same hook, directly on the message thread or through a queued call from another one.
 */
#include "gui/controls/QRVValueTreeControlBase.h"

#include <juce_events/juce_events.h>

#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVScopedOutputSuspension.h"
#include "foundation/session/QRVSessionInfo.h"

#include <optional>

QRVValueTreeControlBase::QRVValueTreeControlBase (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    masterReference.getSharedPointer (this);
}

QRVValueTreeControlBase::~QRVValueTreeControlBase()
{
    clearPropertyBinding();
    masterReference.clear();
}

juce::ValueTree QRVValueTreeControlBase::getTree (int treeId) const
{
    if (treeId == sessionInfoTreeId)
        return processor->getSessionInfo()->tree;

    if (treeId == globalInfoTreeId)
        return processor->getGlobalInfo()->getTree();

    // A copy of the handle: listeners are registered on it, never on the manager's shared
    // "no such node" tree.
    return juce::ValueTree (processor->getParameterManager()->getNodeState (treeId));
}

void QRVValueTreeControlBase::clearPropertyBinding()
{
    // Assigning to a ValueTree that still has listeners calls their valueTreeRedirected(), so the
    // listener is removed before ownHandle is emptied; otherwise unbinding would report a change.
    if (listenedHandle != nullptr)
        listenedHandle->removeListener (this);

    listenedHandle = nullptr;
    ownHandle = {};

    treeIds.clearQuick();
    treeIds.minimiseStorageOverheads();
    propertyName = {};
}

void QRVValueTreeControlBase::bindToProperty (int treeId, const juce::Identifier& property)
{
    clearPropertyBinding();

    // Id and name are stored before propertyChanged() runs below, so an override that calls
    // getPropertyValue() already reads the new binding.
    treeIds.add (treeId);
    propertyName = property;

    if (treeId == sessionInfoTreeId)
    {
        listenedHandle = &processor->getSessionInfo()->tree;
    }
    else
    {
        ownHandle = getTree (treeId);
        listenedHandle = &ownHandle;
    }

    if (listenedHandle->isValid())
        listenedHandle->addListener (this);

    // Runs for an invalid tree too, so an override must cope with a void value.
    propertyChanged (property);
}

juce::var QRVValueTreeControlBase::getPropertyValue() const
{
    const auto tree = getTree (getTreeId());

    if (! tree.isValid() || propertyName.isNull())
        return {};

    return tree.getProperty (propertyName);
}

void QRVValueTreeControlBase::setPropertyValue (const juce::var& newValue)
{
    auto tree = getTree (getTreeId());

    if (! tree.isValid() || propertyName.isNull())
        return;

    // Held in an optional declared outside the if, so that a suspension, when wanted, lasts until
    // the function returns, after the write.
    std::optional<QRVScopedOutputSuspension> suspension;

    if (fadeOnWrite)
        suspension.emplace (*processor);

    tree.setProperty (propertyName, newValue, nullptr);
}

bool QRVValueTreeControlBase::isPropertyLocked() const
{
    if (propertyName.isNull())
        return false;

    const auto locks =
        processor->getSessionInfo()->tree.getChildWithName (QRVSessionInfo::getNodeLocksType (getTreeId()));
    return (bool) locks.getProperty (propertyName, false);
}

void QRVValueTreeControlBase::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (! propertyName.isNull() && property != propertyName)
        return;

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        propertyChanged (property);
        return;
    }

    juce::MessageManager::callAsync ([target = juce::WeakReference<QRVValueTreeControlBase> (this), property] {
        if (auto* control = target.get())
            control->propertyChanged (property);
    });
}

void QRVValueTreeControlBase::valueTreeRedirected (juce::ValueTree& tree)
{
    // Passing the bound name gets the redirect past the name filter and gives it the same thread
    // handling as an ordinary change.
    valueTreePropertyChanged (tree, propertyName);
}
