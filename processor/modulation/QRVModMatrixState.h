#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

#include "foundation/services/QRVListenerList.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The state of the modulation matrix pop-up: which parameter (and modulator) it shows, where it
    opens and who follows it. Owned by QRVModulationManager. Message thread only.
*/
class QRVModMatrixState : public QRVProcessorAccess
{
public:
    /** Follows the pop-up's state; called on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The matrix stopped showing a modulator. */
        virtual void matrixModulatorCleared() = 0;

        /** The matrix opened for another parameter or at another place. */
        virtual void matrixStateChanged() = 0;
    };

    explicit QRVModMatrixState (QRVProcessorInterface* processorInterface);

    /** Opens the matrix for a parameter at a control's bounds (editor coordinates). For a parameter
        index of 0 or more it first drops a pending or shown modulator (telling the listeners of
        the latter). Opening again for the same parameter while a non-empty anchor is stored
        changes nothing more. Otherwise it stores the parameter, the anchor and the pop-up bounds,
        stretched to span the anchor vertically, clears the pop-up's contents and tells the
        listeners. */
    void showForParameter (int parameterIndex, juce::Rectangle<float> anchor, juce::Rectangle<float> popup);

    /** Listeners are called first-added first; a listener is in the list at most once. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    bool modulatorPending = false;          ///< a modulator waits to be shown; cleared when the matrix opens
    int matrixModulator = -1;               ///< the modulator the matrix shows, -1 for none
    int matrixParameter = -1;               ///< the parameter the matrix shows, -1 for none
    juce::Rectangle<float> anchorBounds;    ///< the opening control's bounds
    juce::Array<juce::var> contents;        ///< the pop-up's rows; emptied whenever it opens
    std::array<double, 4> contentLayout {}; ///< the pop-up's scroll and size values; zeroed whenever it opens
    juce::Rectangle<float> popupBounds;

private:
    QRVListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVModMatrixState)
};
