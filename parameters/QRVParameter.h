#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/services/QRVAsyncNotifier.h"
#include "foundation/services/QRVFlag.h"
#include "foundation/services/QRVListenerList.h"
#include "foundation/interfaces/QRVProcessorAccess.h"
#include "parameters/QRVParameterDefinition.h"

#include <atomic>
#include <functional>
#include <memory>

/**
    The framework's host-automatable parameter.

    It keeps two views of its value: the normalised value 0..1 that the host sees, and the mapped
    value in the units of the active mapping. Every change (host automation, editor, state restore,
    preset load) ends in setValue(), which may run on any thread: the host's, the audio thread or
    the message thread.

    Threads:
    - The values, the active mapping index and the changed flag are atomics, readable anywhere.
    - The smoother belongs to the audio side: the thread that renders, or any thread while
      rendering is stopped (the node's prepare). setValue() only hands the new target over; the
      audio side picks it up the next time it touches the smoother.
    - Listeners are added, removed and called on the message thread only. A notification raised on
      another thread is delivered later on the message thread (within a few milliseconds, see
      QRVAsyncNotifier); pending notifications of one kind are merged into one, so setValue() on
      the audio thread neither allocates nor locks, and a parameter destroyed with notifications
      pending drops them.
*/
class QRVParameter : public juce::AudioProcessorParameterWithID,
                     public QRVProcessorAccess
{
public:
    /** Receives a parameter's notifications, always on the message thread. The ID passed is the
        parameter's own. A listener removes itself before it is destroyed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void valueChanged (const juce::String& parameterID) { juce::ignoreUnused (parameterID); }
        virtual void mappingChanged (const juce::String& parameterID) { juce::ignoreUnused (parameterID); }
        virtual void modulatorConnectionChanged (const juce::String& parameterID, int modulatorSlot)
        {
            juce::ignoreUnused (parameterID, modulatorSlot);
        }
        virtual void lockStateChanged (const juce::String& parameterID) { juce::ignoreUnused (parameterID); }
    };

    /** Takes the definition over. The definition's default mapping becomes active and the value
        its default; nobody is notified. The definition must hold that mapping. */
    QRVParameter (QRVProcessorInterface* processorInterface, QRVParameterDefinition definition, int productIndex);
    ~QRVParameter() override;

    //==============================================================================================
    /** The normalised value 0..1. */
    float getValue() const override;

    /** Stores a normalised value (limited to 0..1, so +inf gives 1 and -inf 0) and the mapped
        value, hands the smoother its new target, runs the value callback, notifies valueChanged and
        raises the changed flag. NaN changes nothing and notifies nobody. Does not tell the host.
        Any thread. */
    void setValue (float newValue) override;

    /** The active mapping's default, normalised. */
    float getDefaultValue() const override;

    /** With an interval in the active mapping's range, the number of legal values; otherwise JUCE's
        default (continuous). */
    int getNumSteps() const override;

    /** The active mapping's text, with unit, for a normalised value; the length is not applied.
        The value is taken as setValue() would take it (limited to 0..1, NaN the present value), so
        the text is always a number within the range. */
    juce::String getText (float normalisedValue, int maximumLength) const override;

    /** The normalised value of typed text through the active mapping, snapped to the range. Text
        that does not start with a finite number ("", "abc", "inf", "nan") gives the present value,
        so applying the result leaves the parameter unchanged. */
    float getValueForText (const juce::String& text) const override;

    //==============================================================================================
    /** Sets the value from one in the active mapping's units (converted to 0..1 and limited). */
    void setMappedValue (float mappedValue);

    /** The value in the active mapping's units, as the last setValue() derived it. */
    float getMappedValue() const noexcept { return mappedValue.load (std::memory_order_relaxed); }

    /** Makes another mapping active, notifies mappingChanged, re-expresses the value in the new
        mapping (through setMappedValue) and snaps the smoother to it. The active index or one
        that names no mapping changes nothing. Returns true when the mapping was switched. */
    bool setCurrentMappingSkipModel (int mappingIndex);

    int getActiveMappingIndex() const noexcept { return activeMapping.load (std::memory_order_acquire); }
    const QRVParameterMapping& getActiveMapping() const noexcept
    {
        return definition.mappings.getReference (getActiveMappingIndex());
    }

    const QRVParameterDefinition& getDefinition() const noexcept { return definition; }

    /** The index in the product's parameter list, which is also the host index. */
    int getProductIndex() const noexcept { return productIndex; }

    //==============================================================================================
    /** Notifies modulatorConnectionChanged, then raises the changed flag. Any thread. */
    void sendModulatorConnectionChangedMessage (int modulatorSlot);

    /** Notifies lockStateChanged. Any thread. */
    void sendLockStateChangedMessage();

    /** Message thread. A listener already in the list is not added again. */
    void addListener (Listener* listener);
    /** Message thread. Removing a listener that is not in the list does nothing. */
    void removeListener (Listener* listener);

    //==============================================================================================
    /** A function that setValue() calls with the mapped value while enabled. Set it before the
        parameter is shared with other threads. */
    void setValueCallback (std::function<void (float mappedValue)> callback);
    void setValueCallbackEnabled (bool shouldBeEnabled) noexcept { valueCallbackEnabled.store (shouldBeEnabled); }

    //==============================================================================================
    // The audio side: the node that owns the parameter reads it through these.

    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    /** True after a change that the node has not taken yet. */
    bool hasChanged() const noexcept { return changed.load (std::memory_order_acquire); }

    /** Clears the changed flag and returns whether it was set. */
    bool takeChanged() noexcept { return QRVFlag::take (changed); }

    /** Sets the smoother's ramp length in steps (0 makes every change a jump) and snaps the
        smoother to the present value. */
    void prepareSmoother (int rampLengthInSteps) noexcept;

    /** Ends any ramp on the present value and returns it. */
    float snapSmoother() noexcept;

    /** Moves the smoother on by a number of samples and returns its value. */
    float advanceSmoother (int numSamples) noexcept
    {
        // Settled with nothing handed over (nearly every block): a finished ramp already sits on
        // its target, so moving it on would store the same value again.
        if (smootherRequests.load (std::memory_order_relaxed) == 0 && ! smoother.isSmoothing())
            return smoother.getTargetValue();

        return _advanceMovingSmoother (numSamples);
    }

    /** The smoother's value without moving it on (a finished ramp settles on its target). */
    float readSmoother() noexcept;

    /** The smoother, with every change handed over so far applied. */
    const Smoother& getSmoother() noexcept;

private:
    enum NotificationKind : juce::uint32
    {
        mappingNotification = 1u << 0,
        valueNotification = 1u << 1,
        modulatorNotification = 1u << 2,
        lockNotification = 1u << 3
    };

    enum SmootherRequest : juce::uint32
    {
        retargetRequest = 1u << 0,
        snapRequest = 1u << 1
    };

    /** What setValue() makes of a value a host hands in: limited to 0..1, NaN the present value. */
    float _limitHostValue (float newValue) const noexcept;

    void _notify (NotificationKind kind, int modulatorSlot = 0);
    void _deliverPendingNotifications();
    void _callListeners (NotificationKind kind, int modulatorSlot);
    void _applySmootherRequests() noexcept;
    float _advanceMovingSmoother (int numSamples) noexcept;

    std::atomic<bool> valueCallbackEnabled { true };
    const int productIndex;
    std::atomic<float> mappedValue { 0.0f };
    std::atomic<float> normalisedValue { 0.0f };
    std::atomic<int> activeMapping { 0 };
    const QRVParameterDefinition definition;
    std::atomic<bool> changed { true };

    Smoother smoother;                                // audio side only
    std::atomic<juce::uint32> smootherRequests { 0 }; // handed from setValue to the audio side

    std::function<void (float)> valueCallback;
    std::unique_ptr<QRVListenerList<Listener>> listeners; // message thread only; made on first add

    std::atomic<juce::uint32> pendingNotifications { 0 };
    juce::SpinLock pendingSlotsLock;
    juce::Array<int> pendingModulatorSlots;

    // Declared last so that it is destroyed first: no delivery runs once the rest is torn down.
    QRVAsyncNotifier notifier { [this] { _deliverPendingNotifications(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVParameter)
};
