#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

#include "gui/controls/QRVDragSlider.h"
#include "gui/controls/QRVParameterControlBase.h"
#include "gui/controls/QRVKnobStyle.h"
#include "gui/controls/QRVKnobStyleFactoryInterface.h"

class QRVKnobLayerGroupBase;
class QRVProcessorInterface;

/**
    The value control inside a knob container: a slider in the bound parameter's plain units whose
    user changes go to the host as normalised values, one gesture per drag. It draws nothing
    itself; the layer group of its style paints it.

    While the user drags the knob, parameter updates (host automation) are ignored; when the drag
    ends the knob settles on the value the parameter holds. A right-click, which opens the
    container's menu, moves nothing (QRVDragSlider).

    Threads: message thread only.
*/
class QRVParameterKnob : public QRVDragSlider,
                         public juce::Slider::Listener,
                         public QRVParameterControlBase
{
public:
    /** The values the style's layers draw from, written by the container's per-frame update. */
    struct DisplayState
    {
        float modulatedValue = -1.0f;
        float secondaryValue = -1.0f;
        float meterValue = -1.0f;
        std::vector<float> lists[5];
    };

    /** An unbound, styleless knob on a container's services; owner is the container (not owned).
        The styles (not owned, outliving the knob) build the looks setKnobStyle installs; a knob
        without them shows only the groups given to setLayerGroup. */
    QRVParameterKnob (QRVProcessorInterface* processorInterface,
                      juce::Component* owner,
                      const QRVKnobStyleFactoryInterface* styles = nullptr);
    ~QRVParameterKnob() override;

    /** Builds the look of a style number (3..13) with the knob's styles and installs it (see
        setLayerGroup). A call always builds a new group, also for the style already shown. A number
        outside 3..13, or a style the styles have no look for, keeps the present group and logs a
        warning.
        Returns whether a new group was installed. */
    bool setKnobStyle (int styleNumber);
    bool setKnobStyle (QRVKnobStyle style);

    /** Installs a layer group: the previous one is deleted; the new one is made visible in front
        of the knob's other children; the knob takes the group's slider style (with juce::Slider's
        semantics: only a different style repaints and refreshes the look-and-feel); the knob is
        resized to the group's knob bounds keeping its position, and the group fills the knob.
        Null only removes the present group. */
    void setLayerGroup (std::unique_ptr<QRVKnobLayerGroupBase> group);
    QRVKnobLayerGroupBase* getLayerGroup() const noexcept { return layerGroup.get(); }

    /** With an override the slider steps by the given interval (plain units) instead of the
        mapping's; applied at the next mapping update. */
    void setIntervalOverride (bool shouldOverride, float interval);

    juce::Component* getOwner() const noexcept { return owner; }
    /** The processor services the knob was made on; its style layers are built on them too. */
    QRVProcessorInterface* getProcessorInterface() const noexcept { return getControlProcessor(); }
    DisplayState displayState;

    //==============================================================================================
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void resized() override;
    void enablementChanged() override;

    /** Draws nothing: the layers of the style are the knob's whole look. (juce::Slider would draw
        the look-and-feel's own track and thumb under them.) */
    void paint (juce::Graphics&) override {}

protected:
    void updateValue (float normalisedValue, float plainValue) override;
    void updateBinding() override;
    void updateMapping() override;
    void updateModulation() override;

private:
    bool isBeingDragged() const;
    void _fitToLayerGroup();
    void repaintLayers();

    std::unique_ptr<QRVKnobLayerGroupBase> layerGroup;
    juce::Component* randomisationControl = nullptr;
    juce::Component* owner = nullptr;
    const QRVKnobStyleFactoryInterface* styles = nullptr;
    bool dragInProgress = false;
    bool hasIntervalOverride = false;
    float intervalOverride = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVParameterKnob)
};
