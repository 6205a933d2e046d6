#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    Binds a control to one property of one of three trees: the session-info tree (tree id
    sessionInfoTreeId), the global-settings tree (globalInfoTreeId) or the state tree of the
    processing node whose id is the tree id. It reads and writes the property, tells whether the
    property is locked against preset loads, and hands every change of it to propertyChanged() on
    the message thread, whatever thread made the change.

    A tree id that names no processing node gives no tree: reading gives a void value, writing and
    listening do nothing.

    Threads: binding, reading, writing and destruction on the message thread. A tree may change on
    another thread (a host restoring its state); the change is then delivered later on the message
    thread, and dropped if the control has been destroyed meanwhile.
*/
class QRVValueTreeControlBase : public juce::ValueTree::Listener,
                                public QRVProcessorAccess
{
public:
    /** The tree id that stands for the session-info tree. */
    static constexpr int sessionInfoTreeId = 101010101;

    /** The tree id that stands for the global-settings tree. */
    static constexpr int globalInfoTreeId = 2130440;

    /** An unbound control on the processor's services. */
    explicit QRVValueTreeControlBase (QRVProcessorInterface* processorInterface);

    /** Stops listening to its tree; changes still on their way from other threads are dropped. */
    ~QRVValueTreeControlBase() override;

    //==============================================================================================
    /** Binds the control to a property of a tree, undoing an earlier binding first, and calls
        propertyChanged() once so that the control shows the stored value. */
    void bindToProperty (int treeId, const juce::Identifier& property);

    /** Stops listening and forgets the tree and the property. */
    void clearPropertyBinding();

    /** The bound tree id, 0 while unbound. */
    int getTreeId() const noexcept { return treeIds.isEmpty() ? 0 : treeIds.getFirst(); }

    /** The bound property, empty while unbound. */
    const juce::Identifier& getPropertyName() const noexcept { return propertyName; }

    /** The bound property's value; void when the tree or the property is missing. */
    juce::var getPropertyValue() const;

    /** Writes the bound property (without undo). An equal value notifies nobody; otherwise every
        listener of the tree, this control included, hears of it at once. With fade-on-write the
        audio fades out before and back in after. */
    void setPropertyValue (const juce::var& newValue);

    /** Whether the bound property is locked against preset loads: the property is true in the
        session-info child "LOCKED_PROPS_<tree id>". A read-only lookup, so that painting never
        changes the saved state: a missing child reads as unlocked and is not created here. */
    bool isPropertyLocked() const;

    /** Whether property writes fade the audio out and in around them (false unless set). */
    void setFadeOnWrite (bool shouldFade) noexcept { fadeOnWrite = shouldFade; }

    /** Whether the control offers a lock menu for its property (false unless set). */
    bool isPropertyLockable() const noexcept { return isLockable; }
    void setPropertyLockable (bool shouldBeLockable) noexcept { isLockable = shouldBeLockable; }

    //==============================================================================================
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The session-info handle moved to restored content: the bound property may have changed. */
    void valueTreeRedirected (juce::ValueTree& tree) override;

protected:
    /** The bound property changed (or, with no property bound, any property of the listened
        tree). Always on the message thread. */
    virtual void propertyChanged (const juce::Identifier& property) = 0;

    /** The tree the control is bound to, for controls that keep further properties beside the
        bound one; invalid while unbound or when the tree id names no tree. */
    juce::ValueTree getBoundTree() const { return getTree (getTreeId()); }

private:
    /** The tree a tree id stands for; invalid for an id that names no processing node. */
    juce::ValueTree getTree (int treeId) const;

    juce::Array<int> treeIds;
    juce::Identifier propertyName;

    // The handle this control listens through (null while unbound). JUCE keeps listeners per
    // handle: for the session-info tree it is the session's own handle, which a restore moves to
    // new content together with its listeners; for the others a copy that lives as long as the
    // binding, invalid for an id that names no tree.
    juce::ValueTree* listenedHandle = nullptr;
    juce::ValueTree ownHandle;
    bool fadeOnWrite = false;
    bool isLockable = false;

    // Made at construction on the message thread, so that the threads delivering changes only
    // ever read it.
    juce::WeakReference<QRVValueTreeControlBase>::Master masterReference;
    friend class juce::WeakReference<QRVValueTreeControlBase>;

    JUCE_DECLARE_NON_COPYABLE (QRVValueTreeControlBase)
};
