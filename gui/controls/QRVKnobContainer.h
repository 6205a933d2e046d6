#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "gui/controls/QRVComponent.h"
#include "gui/controls/QRVModulationMatrixAnchor.h"
#include "gui/controls/QRVModulationSlotDisplay.h"
#include "gui/controls/QRVParameterControlBase.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/controls/QRVKnobStyle.h"
#include "gui/controls/QRVKnobStyleFactoryInterface.h"
#include "processor/modulation/QRVModulationManager.h"

class QRVModulationAssignmentDropdown;
class QRVModulationSlider;
class QRVParameterLabel;
class QRVPropertyLabel;

/**
    The framework's complete parameter control: a knob or slider of one of the layered looks, with
    its value label, a property label, and the modulation controls around it.

    The look is chosen by style number (setStyle); the container takes the look's size, keeps its
    centre when the look changes and lays its children out from the geometry the look reports.
    The value label shows the parameter's name ("WET" for the dry/wet looks) while the mouse is
    away and its value text while the mouse is over the control or the knob is dragged. A right
    click opens the parameter's context menu; a plain double click resets the parameter to its
    default without a host gesture. Once per frame the container follows the parameter's
    modulated value and repaints only when it moved, so an idle control costs no painting.

    The container receives the mouse events of itself and of every child. It also accepts dragged
    "modulation source" items (an array of the string "modulation source" and a modulator index)
    to connect that modulator to its parameter.

    Threads: message thread only. The per-frame update reads the parameter's modulated value,
    which other threads write, as a plain float.
*/
class QRVKnobContainer : public QRVComponent,
                         public QRVParameterControlBase,
                         public juce::DragAndDropTarget,
                         public juce::Slider::Listener,
                         public QRVModulationManager::Listener,
                         public QRVModulationMatrixAnchor,
                         public QRVModulationSlotDisplay
{
public:
    /** An unbound container with the gear knob look (style 3), subscribed to the preset, theme
        and modulator messages, running its per-frame update. Its looks come from the given styles
        (not owned), which must outlive it. */
    QRVKnobContainer (QRVProcessorInterface* processorInterface, const QRVKnobStyleFactoryInterface& styles);
    ~QRVKnobContainer() override;

    /** Gives the control the look of a style number (3..13) and lays it out again; a fixed-size
        look sets the container's size and keeps its centre. A number outside 3..13 changes
        nothing (the knob logs it). */
    void setStyle (int styleNumber);
    void setStyle (QRVKnobStyle newStyle) { setStyle ((int) newStyle); }

    /** The style number last applied. */
    int getStyle() const noexcept { return style; }

    /** Points the modulation matrix at this control's parameter, anchored at the control's bounds
        in the editor (widened by look). */
    void anchorMatrixToParameter() override;

    QRVParameterKnob& getKnob() noexcept { return knob; }
    QRVParameterLabel& getValueLabel() noexcept { return *valueLabel; }
    QRVPropertyLabel& getPropertyLabel() noexcept { return *propertyLabel; }
    QRVModulationSlider& getModulationSlider() noexcept { return *modulationSlider; }
    QRVModulationAssignmentDropdown& getModulationDropdown() noexcept { return *modulationDropdown; }

    /** The modulator slot the modulation slider shows, -1 for none; the looks draw its modulation. */
    int getShownModulationSlot() const override;

    /** The colour of the value text of the product's dry/wet look. */
    static juce::Colour getDryWetTextColour();

    //==============================================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void resized() override;
    void vBlankCallback() override;
    void handleMessage (const QRVMessage* message) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void modulatorSelectionChanged() override;

protected:
    void updateValue (float normalisedValue, float plainValue) override;
    void updateBinding() override;
    void updateModulation() override;

private:
    QRVKnobLayerGroupBase* _getGroup() const noexcept { return knob.getLayerGroup(); }
    juce::Colour _themeTextColour() const;
    void _showName();
    void _showValueText (bool modulated);
    void _showModulationPreview (float modulatorLevel);
    juce::Array<juce::Component*> _listenedChildren() const;
    void _setBuffering (bool shouldBuffer);
    bool _isModulationSource (const SourceDetails& details, int& modulatorIndex) const;

    bool imageBufferingSuspended = false;
    int style = 0;
    QRVParameterKnob knob;
    std::unique_ptr<QRVParameterLabel> valueLabel;
    std::unique_ptr<QRVPropertyLabel> propertyLabel;
    std::unique_ptr<QRVModulationSlider> modulationSlider;
    std::unique_ptr<QRVModulationAssignmentDropdown> modulationDropdown;
    bool modulationPreviewShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVKnobContainer)
};
