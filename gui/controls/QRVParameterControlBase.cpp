/*
 * Connects a control to one parameter and filters that parameter's notifications down to the
 * update hooks. bindToParameter() moves the listener registration, then calls updateBinding() and
 * updateValue() so the control starts in step. Later notifications pass through isOwnParameter(),
 * which compares ids, before a hook runs. The hooks receive or read the parameter's current state,
 * not a value carried by the notification.
 */
#include "gui/controls/QRVParameterControlBase.h"

#include "constants/ProductParameterIds.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/session/QRVSessionInfo.h"

QRVParameterControlBase::QRVParameterControlBase (QRVProcessorInterface* processorInterface) noexcept
    : controlProcessor (processorInterface)
{
}

QRVParameterControlBase::~QRVParameterControlBase()
{
    // The parameter holds a raw listener pointer, which would dangle if the control went without
    // deregistering.
    if (isBound && boundParameter != nullptr)
        boundParameter->removeListener (this);
}

void QRVParameterControlBase::bindToParameter (int index)
{
    // Without this, a rebound control would stay registered with its former parameter and miss its
    // removal there on destruction.
    if (isBound && boundParameter != nullptr)
        boundParameter->removeListener (this);

    // Set even when the lookup yields null, so code that uses the parameter tests the pointer as
    // well as the flag.
    isBound = true;
    parameterIndex = index;
    boundParameter = controlProcessor->getParameterManager()->getParameter (index);
    jassert (boundParameter != nullptr);

    if (boundParameter != nullptr)
        boundParameter->addListener (this);

    // The order matters: a knob sets its range here, and a value set before that would be clamped
    // to the old range.
    updateBinding();
    _updateFromParameter();
}

juce::String QRVParameterControlBase::getBoundParameterId() const
{
    // Compared as unsigned, -1 lies beyond the end like every other invalid index.
    if ((unsigned int) parameterIndex < (unsigned int) ProductParameterIds.size())
        return ProductParameterIds[parameterIndex];

    return {};
}

bool QRVParameterControlBase::isBoundParameterLocked() const
{
    return controlProcessor != nullptr && controlProcessor->getSessionInfo()->isParameterLocked (getBoundParameterId());
}

void QRVParameterControlBase::setBoundParameterInOneGesture (float normalisedValue)
{
    if (! isBound || boundParameter == nullptr)
        return;

    // The begin and end calls enclose the change so that the host can record it as one edit.
    // setValue() alone does not tell the host; the message after it does.
    boundParameter->beginChangeGesture();
    boundParameter->setValue (normalisedValue);
    boundParameter->sendValueChangedMessageToListeners (normalisedValue);
    boundParameter->endChangeGesture();
}

bool QRVParameterControlBase::isOwnParameter (const juce::String& parameterID) const
{
    // The empty test keeps an unbound control from matching a notification that carries an empty
    // id.
    const auto ownId = getBoundParameterId();
    return ownId.isNotEmpty() && ownId == parameterID;
}

void QRVParameterControlBase::_updateFromParameter()
{
    if (boundParameter != nullptr)
        updateValue (boundParameter->getValue(), boundParameter->getMappedValue());
}

void QRVParameterControlBase::valueChanged (const juce::String& parameterID)
{
    if (isOwnParameter (parameterID))
        _updateFromParameter();
}

void QRVParameterControlBase::mappingChanged (const juce::String& parameterID)
{
    if (isOwnParameter (parameterID))
        updateMapping();
}

void QRVParameterControlBase::modulatorConnectionChanged (const juce::String& parameterID, int)
{
    if (isOwnParameter (parameterID))
        updateModulation();
}

void QRVParameterControlBase::lockStateChanged (const juce::String& parameterID)
{
    if (isOwnParameter (parameterID))
        updateLockState();
}
