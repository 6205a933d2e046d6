/*
 * Remembers what the modulation matrix pop-up shows and where it opens, and tells its listeners
 * when an opening changes that.
 */
#include "processor/modulation/QRVModMatrixState.h"

QRVModMatrixState::QRVModMatrixState (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
}

void QRVModMatrixState::showForParameter (int parameterIndex,
                                          juce::Rectangle<float> anchor,
                                          juce::Rectangle<float> popup)
{
    // This runs before the early return below, so opening again for the same parameter still drops
    // the modulator.
    if (parameterIndex >= 0)
    {
        modulatorPending = false;

        if (matrixModulator != -1)
        {
            matrixModulator = -1;
            listeners.call ([] (Listener& l) { l.matrixModulatorCleared(); });
        }
    }

    if (matrixParameter == parameterIndex && anchorBounds.getWidth() > 0.0f && anchorBounds.getHeight() > 0.0f)
        return;

    matrixParameter = parameterIndex;
    anchorBounds = anchor;
    // An anchor at y 40 with height 20 puts the pop-up at y 40 with height 20; its x and width
    // stay as passed.
    popupBounds =
        popup.withY (juce::jmin (anchor.getY(), anchor.getBottom())).withHeight (juce::jmax (0.0f, anchor.getHeight()));

    contents.clearQuick();
    contentLayout.fill (0.0);

    listeners.call ([] (Listener& l) { l.matrixStateChanged(); });
}

void QRVModMatrixState::addListener (Listener* listener) { listeners.add (listener); }
void QRVModMatrixState::removeListener (Listener* listener) { listeners.remove (listener); }
