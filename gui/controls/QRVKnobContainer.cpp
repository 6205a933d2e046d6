/*
 * Ties a knob, its labels and its modulation slider to one parameter and decides what the value
 * label shows at each moment. Binding and value changes arrive through updateBinding and
 * updateValue, bus messages through handleMessage, the children's mouse events through listener
 * registrations, and the modulated value by polling in vBlankCallback. setStyle stores the look,
 * and resized places the children from the layer group of that look. The flag
 * modulationPreviewShown is shared by the messages, the slider drag and the frame hook, so that a
 * frame does not overwrite a preview.
 */
#include "gui/controls/QRVKnobContainer.h"

#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "parameters/QRVParameterDefinition.h"
#include "parameters/QRVParameterMapping.h"
#include "gui/controls/QRVModulationAssignmentDropdown.h"
#include "gui/controls/QRVModulationSlider.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "gui/controls/QRVParameterLabel.h"
#include "gui/controls/QRVPropertyLabel.h"
#include "gui/controls/QRVKnobLayerGroupBase.h"
#include "gui/drawing/QRVThemeMode.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "processor/presets/QRVPresetMessageIds.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "theme/ThemePalette.h"

namespace
{
    constexpr const char* beginModulatorChanges = "BEGIN_MODULATOR_CHANGES";
    constexpr const char* endModulatorChanges = "END_MODULATOR_CHANGES";
    constexpr const char* modulatorPointChange = "MODULATOR_POINT_CHANGE";
    constexpr const char* themeChangedNotify = "THEME_CHANGED_NOTIFY";
    constexpr const char* modulationSourceDrag = "modulation source";

}

QRVKnobContainer::QRVKnobContainer (QRVProcessorInterface* processorInterface,
                                    const QRVKnobStyleFactoryInterface& styles)
    : QRVComponent (processorInterface),
      QRVParameterControlBase (processorInterface),
      QRVModulationManager::Listener (processorInterface),
      knob (processorInterface, this, &styles)
{
    // handleMessage has a branch for each of these ids, so a new branch there needs its id added
    // here as well.
    for (const auto* id : { QRVPresetMessageIds::presetLoadFinished,
                            beginModulatorChanges,
                            endModulatorChanges,
                            modulatorPointChange,
                            themeChangedNotify })
        subscribe (id);

    // The knob goes in first and visible; the other children are added after it, so they lie in
    // front of it, and stay hidden until something shows them.
    addAndMakeVisible (knob);

    valueLabel = std::make_unique<QRVParameterLabel> (processorInterface);
    propertyLabel = std::make_unique<QRVPropertyLabel> (processorInterface);
    propertyLabel->setTextCase (QRVTextCase::upper);
    modulationSlider = std::make_unique<QRVModulationSlider> (processorInterface, this);
    modulationDropdown = std::make_unique<QRVModulationAssignmentDropdown> (processorInterface, this);

    for (auto* child : _listenedChildren())
        if (child != &knob)
            addChildComponent (child);

    // The children's mouse events reach the container through these registrations; its own arrive
    // directly. Registering on the container itself as well would deliver its own events twice (and
    // open the context menu twice).
    for (auto* child : _listenedChildren())
        child->addMouseListener (this, true);

    // The labels, the slider and the dropdown must exist by now, because setStyle and the
    // resized() it calls use them without null checks.
    setStyle (QRVKnobStyle::gearKnob);
    setWantsKeyboardFocus (false);

    valueLabel->setTextColour (_themeTextColour());
    propertyLabel->setTextColour (_themeTextColour());

    setCallVBlankCallback (true);
}

QRVKnobContainer::~QRVKnobContainer()
{
    // Frames stop first, since vBlankCallback uses the slider and the label that are deleted
    // below.
    setCallVBlankCallback (false);

    // Runs while the children still exist; after the resets below, the list would hold null
    // pointers and this loop would call through them.
    for (auto* child : _listenedChildren())
        child->removeMouseListener (this);

    modulationSlider->removeListener (this);
    modulationDropdown.reset();
    modulationSlider.reset();
    propertyLabel.reset();
    valueLabel.reset();
}

// The list is built from the current pointers on each call, so a child not yet made or already
// reset appears as null. The callers use the entries unchecked, which limits them to the time
// between creation and deletion of the children. The cast is needed because a const method sees
// the knob member as const.
juce::Array<juce::Component*> QRVKnobContainer::_listenedChildren() const
{
    return { const_cast<QRVParameterKnob*> (&knob),
             valueLabel.get(),
             propertyLabel.get(),
             modulationSlider.get(),
             modulationDropdown.get() };
}

int QRVKnobContainer::getShownModulationSlot() const { return modulationSlider->getModulatorSlot(); }

// The cast picks the overload that takes alpha as 0..255, where 0x99 is 153, or 60 percent opaque;
// the float overload expects 0..1.
juce::Colour QRVKnobContainer::getDryWetTextColour() { return ThemePalette::P33.withAlpha ((juce::uint8) 0x99); }

//==================================================================================================
void QRVKnobContainer::setStyle (int styleNumber)
{
    // A false result ends the call with the stored look, the size and the labels unchanged.
    if (! knob.setKnobStyle (styleNumber))
        return;

    // Stored before setBounds below, which calls resized() when the size changes; resized() reads
    // this member to place the labels.
    style = styleNumber;
    auto* group = _getGroup();

    if (group->hasFixedSize())
    {
        // The new look keeps the control's centre. Taking the new size at the old top-left first
        // would move the centre before the layout could keep it; a container that has no size
        // yet has no centre to keep and stays at its top-left.
        const auto old = getBounds();
        // For example, an old area of 100 x 100 at (50, 50) has its centre at (100, 100). A total
        // of 60 x 40 is first set at (50, 50) and then moved to (70, 80), which has the same
        // centre.
        const auto total = group->getTotalBounds();
        setBounds (old.withSize (total.getWidth(), total.getHeight()));

        if (! old.isEmpty())
            setCentrePosition (old.getCentre());
    }

    valueLabel->setVisible (group->showsValueLabel());
    propertyLabel->setVisible (false);

    const auto newStyle = (QRVKnobStyle) styleNumber;

    if (newStyle == QRVKnobStyle::dryWet || newStyle == QRVKnobStyle::tarvexDryWet)
    {
        valueLabel->setNameOverride ("WET");
        // The label's current mode is handed back to it, so a change of look does not switch it
        // between name and value.
        valueLabel->setDisplayMode (valueLabel->getDisplayMode(), false);
        valueLabel->setFont (group->getLabelFont());

        if (newStyle == QRVKnobStyle::tarvexDryWet)
        {
            valueLabel->setTextColour (getDryWetTextColour());
            valueLabel->getLabelLookAndFeel().setDrawsTextEditorBackground (false);
        }
    }
    else
    {
        valueLabel->setNameOverride ({});
        valueLabel->setDisplayMode (valueLabel->getDisplayMode(), false);
    }

    if (isBoundToParameter())
        updateModulation();

    // Called explicitly because a look without a fixed size, or one with the size the control
    // already has, causes no resize of its own.
    resized();
}

void QRVKnobContainer::resized()
{
    auto* group = _getGroup();

    // Without a layer group there is no layout to follow, so the children keep their bounds.
    if (group == nullptr)
        return;

    for (auto* label : { (juce::Label*) valueLabel.get(), (juce::Label*) propertyLabel.get() })
    {
        label->setFont (group->getLabelFont());
        label->setJustificationType (group->getLabelJustification());
    }

    modulationSlider->setBounds (group->getModulationSliderBounds());
    modulationDropdown->setBounds (group->getModulationDropdownBounds());

    if (group->hasFixedSize())
    {
        // A look of fixed size keeps the control's centre whatever size it had before.
        const auto centre = getBounds().getCentre();
        // A changed size re-enters resized() from here; the inner call finds the size already
        // equal and goes no deeper, and the outer call then repeats the layout with the same
        // result.
        setSize (group->getTotalBounds().getWidth(), group->getTotalBounds().getHeight());
        setCentrePosition (centre);
    }

    knob.setBounds (group->getKnobBounds());

    // Read after the size was fixed above, so the label box is measured against the final width.
    const auto width = getWidth();
    const auto labelWidth = (int) (group->getLabelWidthRatio() * (float) width);
    // A label position of 0 means that the group names none: the box then sits 20 above the bottom
    // edge and is 16 high instead of 14. In a control 80 high that is y 60 to 76.
    const auto labelY = group->getLabelY();
    juce::Rectangle<int> box (0, labelY != 0 ? labelY : getHeight() - 20, labelWidth, labelY != 0 ? 14 : 16);

    switch (group->getLabelPlacement())
    {
        // At a width of 100 and a ratio of 0.8 the label is 80 wide and starts at x 10. Centred on
        // a knob at x 20 that is 40 wide, the same label would start at x 0.
        case QRVKnobLayerGroupBase::LabelPlacement::centredOnControl: box.setX (width / 2 - labelWidth / 2); break;
        case QRVKnobLayerGroupBase::LabelPlacement::centredOnKnob:
            box.setX (knob.getX() + knob.getWidth() / 2 - labelWidth / 2);
            break;
        case QRVKnobLayerGroupBase::LabelPlacement::leftEdge:
        default: break;
    }

    // The looks whose label sits elsewhere than the general rule puts it.
    const auto look = (QRVKnobStyle) style;

    // For the steel looks a box in the default place moves from 20 to 16 above the bottom edge and
    // shrinks from 16 to 13, which leaves 3 free below it. The two dry/wet looks drop the general
    // box altogether: counted from the right edge, one label spans 42 to 2 and the other 59 to 24.
    if (look == QRVKnobStyle::lightSteelMiniKnob || look == QRVKnobStyle::darkSteelMiniKnob)
        box = box.withY (box.getY() + 4).withHeight (box.getHeight() - 3);
    else if (look == QRVKnobStyle::tarvexDryWet)
        box = { width - 42, 0, 40, getHeight() };
    else if (look == QRVKnobStyle::dryWet)
        box = { width - 59, 2, 35, getHeight() - 6 };

    // Both labels take the same box and would cover each other if both were visible; setStyle
    // hides the property label.
    propertyLabel->setBounds (box);
    valueLabel->setBounds (box);
}

//==================================================================================================
void QRVKnobContainer::updateBinding()
{
    // The knob and the label bind to the parameter themselves; the container only passes its index
    // on, then refreshes the modulation display and returns the label to the name.
    knob.bindToParameter (getParameterIndex());
    valueLabel->bindToParameter (getParameterIndex());
    updateModulation();
    _showName();
}

void QRVKnobContainer::updateValue (float, float)
{
    knob.repaint();

    // A change made elsewhere, such as by host automation, leaves the name in place unless the
    // pointer is on the knob or dragging it.
    if (knob.isMouseOverOrDragging())
        _showValueText (false);
    else
        _showName();
}

void QRVKnobContainer::updateModulation() { modulatorSelectionChanged(); }

void QRVKnobContainer::modulatorSelectionChanged()
{
    if (! isBoundToParameter())
        return;

    auto* processor = getControlProcessor();
    auto* parameter = getBoundParameter();
    const auto& definition = parameter->getDefinition();
    auto slot = modulationSlider->getModulatorSlot();

    // The slider shows the selected modulator's connection to this parameter, when there is one.
    const bool stays = slot >= 0 && definition.isModulatable
                       && processor->getAudioGraphManager()->isConnected (QRVModulationManager::modulationSourceNode,
                                                                          0,
                                                                          (juce::uint32) definition.nodeId,
                                                                          slot + definition.modulationChannelOffset)
                       && slot == processor->getModulationManager()->getActiveModulator();

    if (! stays)
        slot = -1;

    if (slot != modulationSlider->getModulatorSlot())
    {
        modulationSlider->clearPropertyBinding();
        modulationSlider->setModulatorSlot (slot);

        if (slot < 0)
        {
            modulationSlider->setVisible (false);
        }
        else
        {
            modulationSlider->addListener (this);
            modulationSlider->setParameterIndex (getParameterIndex());
            modulationSlider->bindToProperty (
                definition.nodeId,
                QRVModulationManager::getPropertyName (definition, QRVModulationManager::amountKind, slot));
            modulationSlider->setVisible (true);
        }
    }

    modulationDropdown->setVisible (false);
}

//==================================================================================================
void QRVKnobContainer::handleMessage (const QRVMessage* message)
{
    if (message == nullptr)
        return;

    const auto& id = message->messageId;

    if (id == QRVPresetMessageIds::presetLoadFinished)
        updateModulation();

    // The first value of the message names the modulator and the second its level. The visibility
    // test also keeps a slot of -1, which the slider has while nothing is shown, from matching.
    if ((id == beginModulatorChanges || id == modulatorPointChange)
        && (int) message->value1 == modulationSlider->getModulatorSlot() && modulationSlider->isVisible())
    {
        modulationPreviewShown = true;
        _showModulationPreview ((float) (double) message->value2);
    }

    // The flag limits the reset to containers that showed a preview; the others leave their labels
    // as they are.
    if (id == endModulatorChanges && modulationPreviewShown)
    {
        modulationPreviewShown = false;
        _showName();
    }

    if (id == themeChangedNotify)
    {
        // One dry/wet look keeps its own translucent colour in every theme, so it must not receive
        // the general text colour here.
        const auto colour =
            (QRVKnobStyle) style == QRVKnobStyle::tarvexDryWet ? getDryWetTextColour() : _themeTextColour();
        valueLabel->setTextColour (colour);
        propertyLabel->setTextColour (colour);
    }
}

//==================================================================================================
void QRVKnobContainer::mouseEnter (const juce::MouseEvent& e)
{
    // Events from the children arrive here too. Those from the modulation slider are left out, so
    // entering it does not switch the label to the unmodulated value.
    if (! isEnabled() || e.eventComponent == modulationSlider.get())
        return;

    if (isMouseOver (true) && ! valueLabel->isBeingEdited())
        _showValueText (false);
}

void QRVKnobContainer::mouseExit (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.eventComponent == modulationSlider.get())
        return;

    // Moving from the knob to the label raises an exit although the pointer is still inside the
    // container, hence the test that includes the children. A drag that leaves the control keeps
    // the value on show, and a text being edited is not replaced.
    if (! isMouseOver (true) && ! valueLabel->isBeingEdited() && ! knob.isMouseOverOrDragging())
        _showName();
}

void QRVKnobContainer::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // A menu click with Alt held opens no menu and goes on to the matrix test below.
    if (e.mods.isPopupMenu() && ! e.mods.isAltDown())
    {
        // The modulation slider has a menu of its own.
        if (e.eventComponent != nullptr && e.eventComponent->getName() == "ModSlider")
            return;

        QRVParameterContextMenu menu (*this);
        // The event may come from a child, so its position is converted to the container's
        // coordinates first.
        menu.show (*this, e.getEventRelativeTo (this));
        repaint();
        return;
    }

    auto* processor = getControlProcessor();

    if (processor == nullptr || ! processor->getModulationManager()->isModMatrixEnabled())
        return;

    if (e.mods.isCommandDown() && isBoundToParameter() && getBoundParameter()->getDefinition().isModulatable)
    {
        // A command click on the parameter that the matrix already shows closes the matrix; on
        // another parameter it opens the matrix there.
        if (processor->getModulationManager()->getModMatrixState().matrixParameter == getParameterIndex())
        {
            processor->getMessageManager()->postMessage ("CLOSE_MOD_MATRIX", {}, {}, {}, {});
        }
        else
        {
            // The parameter and its areas are handed to the matrix state before the message is
            // posted, so they are in place when a receiver handles it.
            anchorMatrixToParameter();
            processor->getMessageManager()->postMessage ("OPEN_MOD_MATRIX", {}, {}, {}, {});
        }
    }
}

void QRVKnobContainer::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only a plain double click resets the value; with a modifier key held, the right button down
    // or no bound parameter, nothing happens.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown() || e.mods.isAltDown()
        || e.mods.isRightButtonDown() || ! isBoundToParameter())
        return;

    // The reset goes straight to the parameter: no gesture, and the host is not told separately.
    auto* parameter = getBoundParameter();
    const auto& mapping = parameter->getActiveMapping();
    // The default is a plain value and setValue takes a normalised one: in a linear range of -60
    // to 0, a default of -6 becomes 0.9.
    parameter->setValue ((float) mapping.range.convertTo0to1 ((double) mapping.defaultValue));
}

//==================================================================================================
void QRVKnobContainer::vBlankCallback()
{
    // A hidden or disabled control does no polling and keeps its last buffering state.
    if (! isShowing() || ! isEnabled())
        return;

    if (! isBoundToParameter())
    {
        _setBuffering (true);
        return;
    }

    auto* parameter = getBoundParameter();
    const auto modulated = getControlProcessor()->getParameterManager()->getModulatedValue (getParameterIndex());

    // The stored secondaryValue is the modulated value taken over last. An exactly equal one makes
    // this a quiet frame, which restores buffering and touches neither overlay nor label. After
    // 0.40, a second 0.40 ends here, while 0.41 goes on and is stored for the next comparison.
    if (modulated == knob.displayState.secondaryValue)
    {
        _setBuffering (true);
        return;
    }

    _setBuffering (false);

    const auto value = parameter->getValue();
    auto& shown = knob.displayState;

    if (shown.modulatedValue != value || shown.secondaryValue != modulated || shown.meterValue != 0.0f)
    {
        shown.modulatedValue = value;
        shown.secondaryValue = modulated;
        shown.meterValue = 0.0f;

        for (auto& list : shown.lists)
            list.clear();

        if (auto* group = _getGroup())
            group->repaintOverlay();
    }

    modulationSlider->repaint();

    // While a preview is on show, from a modulator message or a slider drag, the label must keep
    // it, so the frame leaves the text alone.
    if (! modulationPreviewShown)
    {
        // A held knob shows the value being set, without modulation; mere hovering shows the
        // modulated value as it moves.
        if (knob.isMouseButtonDown())
            _showValueText (false);
        else if ((modulationSlider->isMouseOverOrDragging() || isMouseOver (true)) && ! valueLabel->isBeingEdited())
            _showValueText (true);
    }
}

//==================================================================================================
void QRVKnobContainer::anchorMatrixToParameter()
{
    auto* processor = getControlProcessor();

    if (processor == nullptr)
        return;

    const auto inEditor = getBoundsInEditor();
    auto anchor = inEditor;
    // The knob's position is relative to the container, so the container's position in the editor
    // is added to get both rectangles into the same coordinates.
    auto knobArea = juce::Rectangle<float> (inEditor.getX() + (float) knob.getX(),
                                            inEditor.getY() + (float) knob.getY(),
                                            (float) knob.getWidth(),
                                            (float) knob.getHeight());

    // Grows the anchor by the amount above and below, keeping its vertical centre: y 100 and
    // height 40, widened by 2, give y 98 and height 44.
    const auto widen = [&anchor] (float by) {
        anchor = anchor.withY (anchor.getY() - by).withHeight (juce::jmax (0.0f, anchor.getHeight() + 2.0f * by));
    };
    // Takes the amount off both sides: x 10 and width 100, narrowed by 24, give x 34 and width 52.
    // A knob narrower than twice the amount ends at width 0 instead of a negative one.
    const auto narrow = [&knobArea] (float by) {
        knobArea = knobArea.withX (knobArea.getX() + by).withWidth (juce::jmax (0.0f, knobArea.getWidth() - 2.0f * by));
    };

    const auto look = (QRVKnobStyle) style;

    if (look == QRVKnobStyle::gearKnob)
    {
        narrow (24.0f);
    }
    else if (look == QRVKnobStyle::horizontalLarge)
    {
        widen (2.0f);
        narrow (6.0f);
    }
    else if (look == QRVKnobStyle::horizontalTiny)
    {
        widen (4.0f);
    }
    else if (look == QRVKnobStyle::dryWet || look == QRVKnobStyle::tarvexDryWet)
    {
        widen (5.0f);
        narrow (22.0f);
    }

    processor->getModulationManager()->getModMatrixState().showForParameter (getParameterIndex(), anchor, knobArea);
}

//==================================================================================================
bool QRVKnobContainer::_isModulationSource (const SourceDetails& details, int& modulatorIndex) const
{
    // The drag must carry an array whose first entry is the tag and whose second is the modulator
    // index. A description that is no array gives null here, and the index is written only when
    // the method returns true.
    const auto* description = details.description.getArray();

    if (description == nullptr || description->size() < 2
        || description->getReference (0).toString() != modulationSourceDrag)
        return false;

    modulatorIndex = (int) description->getReference (1);
    return true;
}

bool QRVKnobContainer::isInterestedInDragSource (const SourceDetails& details)
{
    int modulator = -1;
    auto* processor = getControlProcessor();

    // Everything below relies on a bound parameter and a processor, so both are checked before the
    // graph is asked.
    if (! _isModulationSource (details, modulator) || ! isBoundToParameter() || processor == nullptr)
        return false;

    const auto& definition = getBoundParameter()->getDefinition();
    auto* graph = processor->getAudioGraphManager();
    const auto node = (juce::uint32) definition.nodeId;

    if (definition.isModulatable
        && graph->isConnected (QRVModulationManager::modulationSourceNode,
                               0,
                               node,
                               modulator + definition.modulationChannelOffset))
        return false;

    if (graph->hasConnectionBetween (node, QRVModulationManager::modulationSourceNode)
        || graph->hasConnectionBetween (QRVModulationManager::modulationSourceNode, node)
        || node == QRVModulationManager::modulationSourceNode)
        return false;

    // Modulators come from the modulation source node; without it nothing can be connected.
    return graph->getProcessorNode (QRVModulationManager::modulationSourceNode) != nullptr;
}

void QRVKnobContainer::itemDropped (const SourceDetails& details)
{
    int modulator = -1;
    auto* processor = getControlProcessor();

    // The same conditions are tested again at the drop, since the code below uses the parameter
    // and the processor unchecked.
    if (! _isModulationSource (details, modulator) || ! isBoundToParameter() || processor == nullptr)
        return;

    auto* parameter = getBoundParameter();
    const auto& definition = parameter->getDefinition();
    auto* modulation = processor->getModulationManager();

    if (definition.isModulatable)
    {
        // The input channel is the modulator index plus the parameter's offset: modulator 2 with
        // an offset of 5 arrives on channel 7. The tests for an existing connection use the same
        // sum, so both must change together.
        processor->getAudioGraphManager()->addConnection (QRVModulationManager::modulationSourceNode,
                                                          0,
                                                          (juce::uint32) definition.nodeId,
                                                          modulator + definition.modulationChannelOffset,
                                                          false);

        // A quarter of the range upwards, or what is left above the value when that is less.
        const auto value = parameter->getValue();
        // A value of 0.5 gets an amount of 0.25, a value of 0.9 only about 0.1, and a value of 1
        // gets 0.
        const auto amount = juce::jlimit (-1.0f, 1.0f, value + 0.25f > 1.0f ? 1.0f - value : 0.25f);
        modulation->setModulationAmount (getParameterIndex(), modulator, amount);
        parameter->sendModulatorConnectionChangedMessage (modulator);
        modulation->selectModulator (modulator);
    }

    modulation->showModulatorQuickView (getParameterIndex(), modulator);

    // The drop details carry no modifier keys, so the keys held at the moment of the drop are read
    // from the global state.
    const auto mods = juce::ModifierKeys::currentModifiers;

    if (mods.isShiftDown() && mods.isAltDown())
        modulation->setBipolar (getParameterIndex(), modulator, true);
}

//==================================================================================================
void QRVKnobContainer::sliderValueChanged (juce::Slider* slider)
{
    // Level 1 stands for the modulator at its peak, so the label shows how far the new amount can
    // take the parameter.
    if (slider == modulationSlider.get())
        _showModulationPreview (1.0f);
}

void QRVKnobContainer::sliderDragStarted (juce::Slider* slider)
{
    if (slider != modulationSlider.get())
        return;

    // Set before the first preview and cleared at the end of the drag, so that frames in between
    // do not replace the text.
    modulationPreviewShown = true;
    _showModulationPreview (1.0f);
}

void QRVKnobContainer::sliderDragEnded (juce::Slider* slider)
{
    // The preview stays in the label until the next update replaces it.
    if (slider == modulationSlider.get())
        modulationPreviewShown = false;
}

//==================================================================================================
juce::Colour QRVKnobContainer::_themeTextColour() const
{
    return getThemeMode (getControlProcessor()) == 0 ? ThemePalette::P30 : ThemePalette::P38;
}

void QRVKnobContainer::_showName() { valueLabel->setDisplayMode (QRVParameterLabel::DisplayMode::name, false); }

void QRVKnobContainer::_showValueText (bool modulated)
{
    valueLabel->setDisplayMode (QRVParameterLabel::DisplayMode::value, modulated);
}

void QRVKnobContainer::_showModulationPreview (float modulatorLevel)
{
    // What the parameter becomes under the shown connection at this modulator level.
    auto* parameter = getBoundParameter();

    if (parameter == nullptr)
        return;

    const auto amount =
        getControlProcessor()->getModulationManager()->getModulationAmount (getParameterIndex(),
                                                                            modulationSlider->getModulatorSlot());
    // At a value of 0.5 and an amount of 0.25, level 1 previews 0.75 and level 0.4 previews 0.6.
    // Sums outside 0..1 are limited, so 0.9 with the same amount shows the text for 1.
    const auto previewed = juce::jlimit (0.0f, 1.0f, parameter->getValue() + amount * modulatorLevel);
    valueLabel->setText (parameter->getText (previewed, 1), juce::dontSendNotification);
}

void QRVKnobContainer::_setBuffering (bool shouldBuffer)
{
    // Buffering is only switched off while the modulated value moves; one quiet frame restores it.
    if (shouldBuffer == ! imageBufferingSuspended)
        return;

    // Reached only when the state changes, so the frame hook can ask for buffering on every blank
    // without repeating the toolkit call.
    setBufferedToImage (shouldBuffer);
    imageBufferingSuspended = ! shouldBuffer;
}
