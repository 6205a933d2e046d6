/*
 * Holds one plugin parameter as a normalised value, its mapped counterpart and a smoother.
 * setValue() stores both values, leaves a request bit for the smoother and notifies listeners. It
 * does not touch the smoother itself; the smoother methods at the end pick up the bits and apply
 * them before they read or advance it. Listeners are called directly on the message thread, while
 * changes from other threads are gathered as bits and delivered later.
 */
#include "parameters/QRVParameter.h"

#include <cmath>

#include "dsp/QRVApproximatelyEqual.h"
#include "parameters/QRVValueText.h"

// The base class is initialised before the members, so it reads parameterId, versionHint and
// hostName before def is moved into definition.
QRVParameter::QRVParameter (QRVProcessorInterface* processorInterface, QRVParameterDefinition def, int index)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (def.parameterId, def.versionHint), def.hostName),
      QRVProcessorAccess (processorInterface),
      productIndex (index),
      definition (std::move (def))
{
    // A parameter needs the mapping its definition names as the default.
    jassert (juce::isPositiveAndBelow (definition.defaultMappingIndex, definition.mappings.size()));

    // The index is stored first because getActiveMapping() below depends on it. The values are
    // then stored directly instead of through setValue(), so construction sends no notification.
    activeMapping.store (definition.defaultMappingIndex);

    const auto& mapping = getActiveMapping();
    const auto normalised =
        (float) juce::jlimit (0.0, 1.0, mapping.range.convertTo0to1 ((double) mapping.defaultValue));

    mappedValue.store (mapping.defaultValue);
    normalisedValue.store (normalised);
    smoother.setCurrentAndTargetValue (normalised);
}

QRVParameter::~QRVParameter() = default;

//==================================================================================================
float QRVParameter::getValue() const { return normalisedValue.load (std::memory_order_relaxed); }

void QRVParameter::setValue (float newValue)
{
    // A value that is not a number (a broken automation lane, say) carries nothing to keep: the
    // parameter stays where it is rather than passing NaN on to the smoother and the node.
    if (std::isnan (newValue))
        return;

    const auto value = _limitHostValue (newValue);

    // Both values are stored before the request bit is released, so whoever acquires the bit reads
    // this value or a newer one.
    normalisedValue.store (value, std::memory_order_relaxed);
    mappedValue.store ((float) getActiveMapping().range.convertFrom0to1 ((double) value), std::memory_order_relaxed);
    smootherRequests.fetch_or (retargetRequest, std::memory_order_release);

    // Runs synchronously on the thread that called setValue(), so the callback must suit that
    // thread.
    if (valueCallback != nullptr && valueCallbackEnabled.load())
        valueCallback (getMappedValue());

    _notify (valueNotification);

    changed.store (true, std::memory_order_release);
}

// Follows the active mapping, so switching the mapping can change the default.
float QRVParameter::getDefaultValue() const
{
    const auto& mapping = getActiveMapping();
    return (float) mapping.range.convertTo0to1 ((double) mapping.defaultValue);
}

int QRVParameter::getNumSteps() const
{
    const auto& range = getActiveMapping().range;

    // A range from 0 to 4 with interval 1 gives (4 - 0) / 1 + 1 = 5 steps, both ends counted.
    // Without an interval the range is continuous and takes JUCE's default count.
    if (range.interval > 0.0)
        return (int) ((range.end - range.start) / range.interval) + 1;

    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

// NaN yields the current value, which matters to getText(); setValue() returns before it gets here
// with NaN.
float QRVParameter::_limitHostValue (float newValue) const noexcept
{
    // Hosts and callers may pass values slightly (or wildly) outside 0..1, infinities included;
    // the smoother, the node and the texts must never see them.
    return std::isnan (newValue) ? getValue() : juce::jlimit (0.0f, 1.0f, newValue);
}

juce::String QRVParameter::getText (float normalised, int) const
{
    // The VST3 wrapper asks for the text of the value it holds itself, which is whatever the host
    // last sent, NaN and infinities included: show the value the parameter took from it.
    const auto& mapping = getActiveMapping();
    return mapping.valueToText ((float) mapping.range.convertFrom0to1 ((double) _limitHostValue (normalised)), true);
}

float QRVParameter::getValueForText (const juce::String& text) const
{
    // Text that is not a finite number answers with the current value, so a typing error does not
    // move the parameter.
    if (! QRVValueText::isFiniteNumber (text))
        return getValue();

    const auto& mapping = getActiveMapping();
    const auto mapped = (float) mapping.range.snapToLegalValue ((double) mapping.textToValue (text));
    return (float) mapping.range.convertTo0to1 ((double) mapped);
}

//==================================================================================================
void QRVParameter::setMappedValue (float mapped)
{
    // setValue() derives the stored mapped value from the normalised one again, so it can differ
    // from the argument through clamping or rounding.
    const auto& range = getActiveMapping().range;
    setValue ((float) juce::jlimit (0.0, 1.0, range.convertTo0to1 ((double) mapped)));
}

bool QRVParameter::setCurrentMappingSkipModel (int mappingIndex)
{
    // An index that names no mapping is ignored: the parameter must always have a valid mapping.
    if (mappingIndex == getActiveMappingIndex()
        || ! juce::isPositiveAndBelow (mappingIndex, definition.mappings.size()))
        return false;

    // Listeners hear of the new mapping before the value that belongs to it.
    activeMapping.store (mappingIndex, std::memory_order_release);
    _notify (mappingNotification);

    // The normalised position is kept and read in the new range, then snapped: 0.5 in a linear
    // range from 0 to 5 with interval 1 gives 2.5, snaps to 3 and is stored as 0.6.
    const auto& range = getActiveMapping().range;
    auto mapped = (float) range.convertFrom0to1 ((double) getValue());
    mapped = (float) range.snapToLegalValue ((double) mapped);
    setMappedValue (mapped);

    // setMappedValue() has asked for a ramp; this bit takes precedence in
    // _applySmootherRequests(), so the smoother jumps to the new position instead of gliding.
    smootherRequests.fetch_or (snapRequest, std::memory_order_release);
    return true;
}

//==================================================================================================
void QRVParameter::sendModulatorConnectionChangedMessage (int modulatorSlot)
{
    _notify (modulatorNotification, modulatorSlot);
    changed.store (true, std::memory_order_release);
}

void QRVParameter::sendLockStateChangedMessage() { _notify (lockNotification); }

void QRVParameter::addListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (listeners == nullptr)
        listeners = std::make_unique<QRVListenerList<Listener>>();

    listeners->add (listener);
}

void QRVParameter::removeListener (Listener* listener)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (listeners != nullptr)
        listeners->remove (listener);
}

// The function is replaced without a lock, so this must not overlap a setValue() on another
// thread.
void QRVParameter::setValueCallback (std::function<void (float)> callback) { valueCallback = std::move (callback); }

//==================================================================================================
void QRVParameter::_notify (NotificationKind kind, int modulatorSlot)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        _callListeners (kind, modulatorSlot);
        return;
    }

    if (kind == modulatorNotification)
    {
        // Modulator changes come from the modulation code, never from the audio thread, so this
        // list may grow here.
        const juce::SpinLock::ScopedLockType sl (pendingSlotsLock);
        // The slot enters the list before its bit is set, so a delivery that sees the bit also
        // finds the slot. Slots 2, 5, 2 are kept as 2 and 5.
        pendingModulatorSlots.addIfNotAlreadyThere (modulatorSlot);
    }

    // Repeated changes before a delivery merge into one call per kind; listeners receive the ID,
    // not a value, and can read the latest state.
    pendingNotifications.fetch_or (kind, std::memory_order_acq_rel);
    notifier.trigger();
}

void QRVParameter::_deliverPendingNotifications()
{
    // Clearing the bits before calling anyone means that a change made during delivery sets its
    // bit anew and is delivered again.
    const auto kinds = pendingNotifications.exchange (0, std::memory_order_acq_rel);

    if ((kinds & mappingNotification) != 0)
        _callListeners (mappingNotification, 0);

    if ((kinds & valueNotification) != 0)
        _callListeners (valueNotification, 0);

    if ((kinds & modulatorNotification) != 0)
    {
        juce::Array<int> slots;

        {
            const juce::SpinLock::ScopedLockType sl (pendingSlotsLock);
            // Swapping empties the shared list and lets the lock go before listeners run, so other
            // threads wait only for the swap.
            slots.swapWith (pendingModulatorSlots);
        }

        for (auto slot : slots)
            _callListeners (modulatorNotification, slot);
    }

    if ((kinds & lockNotification) != 0)
        _callListeners (lockNotification, 0);
}

void QRVParameter::_callListeners (NotificationKind kind, int modulatorSlot)
{
    if (listeners == nullptr)
        return;

    const auto& id = paramID;

    listeners->call ([&] (Listener& l) {
        switch (kind)
        {
            case mappingNotification: l.mappingChanged (id); break;
            case valueNotification: l.valueChanged (id); break;
            case modulatorNotification: l.modulatorConnectionChanged (id, modulatorSlot); break;
            case lockNotification: l.lockStateChanged (id); break;
        }
    });
}

//==================================================================================================
void QRVParameter::_applySmootherRequests() noexcept
{
    // This cheap look avoids an atomic exchange when nothing is pending. A request that it just
    // misses stays set for the next call.
    if (smootherRequests.load (std::memory_order_relaxed) == 0)
        return;

    const auto requests = smootherRequests.exchange (0, std::memory_order_acquire);
    const auto target = getValue();

    // A snap wins when both bits are set, as after a mapping change, where a ramp would undo the
    // jump.
    if ((requests & snapRequest) != 0)
        smoother.setCurrentAndTargetValue (target);
    else if ((requests & retargetRequest) != 0)
        QRVApproximatelyEqual::setTarget (smoother, target);
}

void QRVParameter::prepareSmoother (int rampLengthInSteps) noexcept
{
    // Taking the requests (rather than overwriting them) makes the value read below at least as
    // new as any value whose request is dropped here.
    smootherRequests.exchange (0, std::memory_order_acquire);
    // With the ramp length set, the smoother jumps to the current value, so processing starts
    // without a glide.
    smoother.reset (rampLengthInSteps);
    smoother.setCurrentAndTargetValue (getValue());
}

float QRVParameter::snapSmoother() noexcept
{
    // Pending requests can be dropped because the value read next already includes them. Unlike
    // prepareSmoother(), this keeps the ramp length.
    smootherRequests.exchange (0, std::memory_order_acquire);
    const auto value = getValue();
    smoother.setCurrentAndTargetValue (value);
    return value;
}

float QRVParameter::_advanceMovingSmoother (int numSamples) noexcept
{
    // Requests are applied before the skip, so a new target counts from the first of these
    // samples.
    _applySmootherRequests();
    return smoother.skip (numSamples);
}

float QRVParameter::readSmoother() noexcept
{
    _applySmootherRequests();
    // Skipping 0 samples reads the present value without moving the ramp on.
    return smoother.skip (0);
}

const QRVParameter::Smoother& QRVParameter::getSmoother() noexcept
{
    // The caller gets a const view that already reflects the latest request and cannot be used to
    // advance the ramp.
    _applySmootherRequests();
    return smoother;
}
