#pragma once

#include <juce_core/juce_core.h>

#include "parameters/QRVParameter.h"

class QRVProcessorInterface;

/**
    Binds a control to one of the product's host parameters, addressed by its index in
    ProductParameterIds, and turns the parameter's notifications into update hooks.

    The parameter calls its listeners with its own id; a control reacts only to the id at its own
    index, so an unbound control (index -1) never reacts. The hooks read the bound parameter at the
    time of the call. A control derives from this base next to its component base.

    Threads: message thread only (binding, destruction and every hook; the parameter delivers its
    notifications there whatever thread changed it).
*/
class QRVParameterControlBase : public QRVParameter::Listener
{
public:
    /** An unbound control on the processor's services. */
    explicit QRVParameterControlBase (QRVProcessorInterface* processorInterface) noexcept;

    /** Stops listening to the bound parameter. */
    ~QRVParameterControlBase() override;

    /** Binds the control to the parameter at an index of ProductParameterIds (a valid index; the
        parameter manager does not check it), undoing an earlier binding first. Then calls
        updateBinding() and updateValue() once each, even when the value is unchanged. */
    void bindToParameter (int index);

    /** The bound index of ProductParameterIds, -1 until bound. */
    int getParameterIndex() const noexcept { return parameterIndex; }

    /** Whether bindToParameter() has run. */
    bool isBoundToParameter() const noexcept { return isBound; }

    /** The bound parameter, null until bound. */
    QRVParameter* getBoundParameter() const noexcept { return boundParameter; }

    /** The id at the bound index of ProductParameterIds; empty while unbound. */
    juce::String getBoundParameterId() const;

    /** Whether the session locks the parameter of getBoundParameterId() (while unbound: the
        empty id's lock); false without a processor. */
    bool isBoundParameterLocked() const;

    /** Sets the bound parameter to a normalised value (0..1) in a host gesture of its own: begin,
        the value (the parameter's listeners and the host hear it), end. Does nothing while unbound. */
    void setBoundParameterInOneGesture (float normalisedValue);

    /** Whether the control offers to lock and unlock its parameter (false unless set). */
    bool isParameterLockable() const noexcept { return isLockable; }
    void setParameterLockable (bool shouldBeLockable) noexcept { isLockable = shouldBeLockable; }

    //==============================================================================================
    void valueChanged (const juce::String& parameterID) override;
    void mappingChanged (const juce::String& parameterID) override;
    void modulatorConnectionChanged (const juce::String& parameterID, int modulatorSlot) override;
    void lockStateChanged (const juce::String& parameterID) override;

protected:
    /** The bound parameter's value changed: its normalised value 0..1 and its value in the units of
        its active mapping. */
    virtual void updateValue (float normalisedValue, float plainValue) = 0;

    /** Called right after the control was bound. */
    virtual void updateBinding() {}

    /** The bound parameter's active mapping changed. */
    virtual void updateMapping() {}

    /** A modulator connection of the bound parameter changed. */
    virtual void updateModulation() {}

    /** The bound parameter's lock state changed. */
    virtual void updateLockState() {}

    /** The processor's services given to the constructor. */
    QRVProcessorInterface* getControlProcessor() const noexcept { return controlProcessor; }

private:
    friend class QRVParameterContextMenu;

    bool isOwnParameter (const juce::String& parameterID) const;
    void _updateFromParameter();

    int parameterIndex = -1;
    bool isBound = false;
    bool isLockable = false;
    QRVParameter* boundParameter = nullptr;
    QRVProcessorInterface* controlProcessor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QRVParameterControlBase)
};
