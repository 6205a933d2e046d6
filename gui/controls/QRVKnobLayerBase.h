#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVComponent.h"

class QRVParameterKnob;

/**
    One painted part of a knob's or slider's look (face, rings, track, thumb, modulation lines,
    meter). A layer fills its group and draws from its owner knob's value, range and parameter;
    it never takes mouse clicks, so every click reaches the knob underneath.

    Concrete layers override paint() and, where they need it, other component or listener calls.

    Threads: message thread only.
*/
class QRVKnobLayerBase : public QRVComponent
{
public:
    /** A layer drawing for a knob (not owned: the knob owns the group that owns the layer). When
        cached, the layer is buffered to an image at the default scale. */
    QRVKnobLayerBase (QRVProcessorInterface* processorInterface, QRVParameterKnob* ownerKnob, bool cached = false);

    ~QRVKnobLayerBase() override = default;

    /** The knob this layer draws. */
    QRVParameterKnob* getOwnerKnob() const noexcept { return ownerKnob; }

protected:
    QRVParameterKnob* ownerKnob = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVKnobLayerBase)
};
