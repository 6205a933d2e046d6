/*
 * Draws one modulation connection as a ring, or as two nested rings when its depth is modulated in
 * turn, and edits it by dragging, clicking and a menu. The connection is the pair of
 * parameterIndex and modulatorSlot; its settings are properties of the bound tree, reached through
 * _readProperty() and _writeProperty(). The slider's own value is a temporary offset:
 * startedDragging() records the settings, valueChanged() writes them moved by the offset, and
 * stoppedDragging() puts the value back to 0. Painting takes the amounts from the modulation
 * manager, and propertyChanged() requests the repaint.
 */
#include "gui/controls/QRVModulationSlider.h"

#include <algorithm>
#include <optional>

#include "constants/ProductParameterIds.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "parameters/QRVParameterDefinition.h"
#include "graph/QRVProcessorGroup.h"
#include "graph/QRVProcessorNodeBase.h"
#include "gui/controls/QRVModulationMatrixAnchor.h"
#include "gui/controls/QRVParameterContextMenu.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"
#include "theme/HelpTexts.h"
#include "theme/ThemePalette.h"

namespace
{
    const juce::String modulationSourceDescription ("modulation source");

    // The framework has no names for modulators; the menu shows this placeholder.
    const juce::String unnamedModulator ("ERROR");

    /** The depth source of a depth-modulated connection, as the managers address it. */
    constexpr int depthSource = -1;

    /** The modulator index of a "modulation source" drag, or nothing for any other description. */
    std::optional<int> modulationSourceOf (const juce::var& description)
    {
        // getArray() gives null for a description that is not an array, so drags of other kinds
        // end here. An array of "modulation source" and 3 yields 3.
        const auto* array = description.getArray();

        if (array == nullptr || array->size() < 2 || (*array)[0].toString() != modulationSourceDescription)
            return {};

        return (int) (*array)[1];
    }

    QRVParameter* parameterAt (QRVProcessorInterface* processor, int index)
    {
        // Turns a missing processor, a negative index and an index past the product's parameters
        // into null, so callers have one case to test.
        if (processor == nullptr || ! juce::isPositiveAndBelow (index, ProductParameterIds.size()))
            return nullptr;

        return processor->getParameterManager()->getParameter (index);
    }
}

//==================================================================================================
QRVModulationSlider::QRVModulationSlider (QRVProcessorInterface* processorInterface, juce::Component* ownerContainer)
    : QRVValueTreeControlBase (processorInterface),
      QRVMessageListener (processorInterface),
      QRVModulationManager::Listener (processorInterface),
      owner (ownerContainer)
{
    // The container finds the slider by this name.
    setName ("ModSlider");
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    // The value is a drag offset around 0, finer near the middle.
    setRange (-2.0, 2.0, 0.0);
    // The skew is symmetric about 0: halfway from the middle to the end of the travel gives 0.5,
    // not 1. The ends at -2 and 2 let one drag carry a setting across its whole range from -1 to
    // 1.
    setSkewFactor (0.5, true);
    setDoubleClickReturnValue (true, 0.0);
    // The rings are kept as an image, so a change of state shows only after repaint().
    setBufferedToImage (true);
}

QRVModulationSlider::~QRVModulationSlider() = default;

//==================================================================================================
bool QRVModulationSlider::isPointedAtConnection() const
{
    // A negative slot means that no connection is chosen. Methods that act on the connection
    // through the manager test this first.
    return modulatorSlot >= 0 && parameterAt (getProcessorInterface(), parameterIndex) != nullptr;
}

bool QRVModulationSlider::isDepthModulated() const
{
    if (modulatorSlot < 0)
        return false;

    auto* parameter = parameterAt (getProcessorInterface(), parameterIndex);

    if (parameter == nullptr)
        return false;

    const auto& definition = parameter->getDefinition();
    auto* graph = getProcessorInterface()->getAudioGraphManager();

    // The connection's depth has its own graph input: slot 2 with a channel offset of 8 is looked
    // up at input 10. Without a graph the depth counts as not modulated.
    return definition.isModulatable && graph != nullptr
           && graph->isInputFlagSet ((juce::uint32) definition.nodeId,
                                     modulatorSlot + definition.modulationChannelOffset);
}

//==================================================================================================
void QRVModulationSlider::mouseEnter (const juce::MouseEvent& e)
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    // Shift may already be down when the mouse arrives, and modifierKeysChanged() reacts only to a
    // difference from this flag.
    shiftHeld = e.mods.isShiftDown();
    // Chosen at every entry, because the connection may have gained or lost its depth modulation
    // since the last one.
    setTooltip (isDepthModulated() ? HelpTexts::depthModulationSlider : HelpTexts::modulationSlider);
    juce::Slider::mouseEnter (e);
}

void QRVModulationSlider::mouseExit (const juce::MouseEvent& e)
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor());

    // Opening the menu can take the mouse off the slider. The highlight then stays until
    // _showMenu() clears it after the menu has closed.
    if (! isMenuOpen)
        _modulationManager().clearHighlightedModulator();

    juce::Slider::mouseExit (e);
}

void QRVModulationSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // A drag can carry the pointer outside the slider, so isDragging keeps Shift tracked there
    // too.
    if ((isMouseOver (false) || isDragging) && modifiers.isShiftDown() != shiftHeld)
    {
        // The emphasis of the two rings swaps.
        shiftHeld = modifiers.isShiftDown();
        repaint();
    }

    juce::Slider::modifierKeysChanged (modifiers);
}

void QRVModulationSlider::mouseDown (const juce::MouseEvent& e)
{
    // Set before any branch and taken back only for an ordinary press. The early returns below
    // thus leave it set, and mouseDrag() and mouseUp() keep the rest of the gesture from
    // juce::Slider, which never saw its start.
    pressHandledHere = true;

    if (e.mods.isRightButtonDown() && ! e.mods.isAltDown())
    {
        // The slider may have been deleted when this returns, so no member may be touched after
        // it.
        _showMenu (e);
        return;
    }

    // While the matrix is not offered, a press with the command key goes on to the tests below and
    // can start an ordinary drag.
    if (e.mods.isCommandDown() && _modulationManager().isModMatrixEnabled())
    {
        _openModMatrix();
        return;
    }

    if (e.mods.isShiftDown() && e.mods.isAltDown())
    {
        // Without a connection the press is still used up; it toggles nothing and starts no drag.
        if (isPointedAtConnection())
            _modulationManager().setBipolar (parameterIndex,
                                             modulatorSlot,
                                             ! _modulationManager().isBipolar (parameterIndex, modulatorSlot));
        repaint();
        return;
    }

    pressHandledHere = false;
    juce::Slider::mouseDown (e);
}

void QRVModulationSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A press handled here (menu, matrix, bipolar toggle) moves nothing.
    if (! pressHandledHere)
        juce::Slider::mouseDrag (e);
}

void QRVModulationSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! pressHandledHere)
        juce::Slider::mouseUp (e);

    // Cleared after the test above, so that the next gesture starts fresh.
    pressHandledHere = false;
}

void QRVModulationSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Two quick Shift+Alt clicks toggle the polarity twice; without this test they would also
    // reset the amounts.
    if (e.mods.isShiftDown() || e.mods.isCommandDown() || e.mods.isCtrlDown() || e.mods.isAltDown())
        return;

    // Both settings go to 0 whether or not the depth is modulated. juce::Slider's own double-click
    // handling is not called, since its value is no more than an offset.
    _writeProperty (QRVModulationManager::amountKind, 0.0);
    _writeProperty (QRVModulationManager::depthRangeKind, 0.0);
    repaint();
}

//==================================================================================================
void QRVModulationSlider::startedDragging()
{
    // The offset starts from 0 without a notification, as no setting has moved yet.
    setValue (0.0, juce::dontSendNotification);
    dragStartValue = (float) getValue();
    // Both settings are recorded because Shift can switch between them during the drag. A property
    // that is not there reads as 0.
    amountAtDragStart = (float) (double) _readProperty (QRVModulationManager::amountKind);
    depthAtDragStart = (float) (double) _readProperty (QRVModulationManager::depthRangeKind);
    // Raised last, so valueChanged() cannot write before the starting values are in place.
    isDragging = true;
}

void QRVModulationSlider::valueChanged()
{
    // Only a drag (mouse, wheel or keys) moves the settings; the value is an offset from its start.
    if (! isDragging)
        return;

    // The offset is the movement with its sign reversed, and subtracting it below restores the
    // sign. With an amount of 0.25 at the start, a value of 0.5 gives an offset of -0.5 and writes
    // 0.75; a value of 1 would give 1.25 and is limited to 1. Working from the starting amount,
    // not the last one written, lets the drag return exactly to where it began.
    const auto offset = dragStartValue - (float) getValue();

    // With depth modulation a plain drag edits the depth range and Shift the amount; without it
    // both edit the amount. Shift is read at each change, so it can be pressed or released during
    // a drag.
    if (isDepthModulated() && ! juce::ModifierKeys::currentModifiers.isShiftDown())
        _writeProperty (QRVModulationManager::depthRangeKind,
                        (double) juce::jlimit (-1.0f, 1.0f, depthAtDragStart - offset));
    else
        _writeProperty (QRVModulationManager::amountKind,
                        (double) juce::jlimit (-1.0f, 1.0f, amountAtDragStart - offset));
}

void QRVModulationSlider::stoppedDragging()
{
    // Must not notify: isDragging is still true, and valueChanged() would take the 0 as a drag
    // back to the start and overwrite the new setting with the old one.
    setValue (0.0, juce::dontSendNotification);
    isDragging = false;

    // Once the drag is over and the mouse is elsewhere, modifierKeysChanged() ignores Shift, so a
    // flag left set would go stale.
    if (! isMouseOver (false))
    {
        _modulationManager().clearHighlightedModulator();
        shiftHeld = false;
    }
}

//==================================================================================================
void QRVModulationSlider::paint (juce::Graphics& g)
{
    auto* theme = getProcessorInterface()->getThemeManager();

    if (! isPointedAtConnection() || theme == nullptr)
        return;

    auto& manager = _modulationManager();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const bool depthModulated = isDepthModulated();
    const bool bipolar = manager.isBipolar (parameterIndex, modulatorSlot);
    const auto activeModulator = manager.getActiveModulator();

    // The ring takes 30 % of the width. Its bounds are inset by half of t, because a stroke lies
    // half on each side of its path and would otherwise be cut off at the slider's edge.
    auto t = width * 0.3f;
    auto outerThickness = t;
    auto innerFactor = 1.0f;

    if (depthModulated)
    {
        // The ring the drag edits is drawn full, the other one thinner.
        t *= 0.6f;
        // At a width of 50, t falls from 15 to 9. With Shift held the outer ring is 9 thick and
        // the inner one 0.65 of its full thickness; without Shift the outer ring is 5.4 and the
        // inner one full. This matches valueChanged(), where Shift selects the amount.
        outerThickness = t * (shiftHeld ? 1.0f : 0.6f);
        innerFactor = shiftHeld ? 0.65f : 1.0f;
    }

    const auto& outerColours = theme->getColoursFor (parameterIndex, modulatorSlot);
    // The amount from -1 to 1 is mapped to 0 to 1 for drawing: -1 gives 0, 0 gives 0.5 and 0.5
    // gives 0.75. The colour pair holds the arc's colour first and the track's second.
    drawModulationRing (g,
                        { t / 2.0f, t / 2.0f, width - t, height - t },
                        (manager.getModulationAmount (parameterIndex, modulatorSlot) + 1.0f) / 2.0f,
                        outerThickness,
                        bipolar,
                        outerColours.second,
                        outerColours.first,
                        modulatorSlot == activeModulator ? ThemePalette::P11 : ThemePalette::P32);

    if (! depthModulated)
        return;

    const auto t2 = 0.9f * t;
    // Places the inner ring inside the outer one with a gap of 0.2 t. At a width of 50, t is 9 and
    // t2 is 8.1, so the inset is 14.85 and the bounds are 20.3 wide, which centres them (2 x 14.85
    // + 20.3 = 50).
    const auto inset = t2 / 2.0f + 1.2f * t;
    const auto& innerColours = theme->getColoursFor (parameterIndex, modulatorSlot, depthSource);
    // The polarity belongs to the connection, so both rings are drawn with the same flag.
    drawModulationRing (g,
                        { inset, inset, width - t2 - 2.4f * t, height - t2 - 2.4f * t },
                        (manager.getDepthModulationRange (parameterIndex, modulatorSlot) + 1.0f) / 2.0f,
                        innerFactor * t2,
                        bipolar,
                        innerColours.second,
                        innerColours.first,
                        activeModulator == depthSource ? ThemePalette::P11 : ThemePalette::P32);
}

void QRVModulationSlider::drawModulationRing (juce::Graphics& g,
                                              juce::Rectangle<float> bounds,
                                              float value,
                                              float thickness,
                                              bool bipolar,
                                              juce::Colour trackColour,
                                              juce::Colour arcColour,
                                              juce::Colour indicatorColour)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    // Angles run clockwise from twelve o'clock. The ring starts at 210 degrees and sweeps 300,
    // which leaves a gap of 60 degrees at the bottom and puts the value 0.5 at 360 degrees, the
    // top.
    constexpr auto startAngle = 7.0f * pi / 6.0f;
    constexpr auto sweep = 5.0f * pi / 3.0f;

    const auto centre = bounds.getCentre();
    const auto radiusX = bounds.getWidth() / 2.0f;
    const auto radiusY = bounds.getHeight() / 2.0f;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, radiusX, radiusY, 0.0f, startAngle, startAngle + sweep, true);
    g.setColour (trackColour);
    g.strokePath (track, stroke);

    // A unipolar arc starts at twelve o'clock, where an amount of 0 lies; a bipolar one starts at
    // the value's mirror image about twelve o'clock.
    const auto endAngle = startAngle + value * sweep;
    // A value of 0.75 ends at 435 degrees, 75 past the top. The bipolar arc then starts at 285, 75
    // before the top, and the unipolar one at 360. Below 0.5 the end lies before the start and the
    // arc runs anticlockwise.
    const auto arcStart = bipolar ? startAngle + (1.0f - value) * sweep : 2.0f * pi;

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radiusX, radiusY, 0.0f, arcStart, endAngle, true);
    g.setColour (arcColour);
    g.strokePath (arc, stroke);

    // A line from the centre at the value's angle, cut to the ring: a short tick across it.
    juce::Path tick;
    // Sine for x and minus cosine for y, since angle 0 points up and y grows downwards. The line
    // is as long as the bounds are wide, twice the radius, so it reaches past the ring and the
    // clip sets its visible length.
    tick.addLineSegment (
        { centre,
          { centre.x + std::sin (endAngle) * bounds.getWidth(), centre.y - std::cos (endAngle) * bounds.getWidth() } },
        1.0f);

    // The clip shape is taken from the whole track and not from the arc, so the tick shows even at
    // 0.5, where a unipolar arc has no length.
    juce::Path ring;
    stroke.createStrokedPath (ring, track);

    // Restores the clip on return; otherwise the inner ring, drawn by the next call, would be
    // clipped to the outer one.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (ring);
    g.setColour (indicatorColour);
    g.strokePath (tick, juce::PathStrokeType (1.0f));
}

//==================================================================================================
bool QRVModulationSlider::isInterestedInDragSource (const SourceDetails& details)
{
    const auto source = modulationSourceOf (details.description);

    // A modulator cannot be dropped on the connection it already drives: slot 3 refuses a drag of
    // modulator 3. A connection whose depth is already modulated takes no further source.
    if (! source.has_value() || *source == modulatorSlot || isDepthModulated())
        return false;

    auto* parameter = parameterAt (getProcessorInterface(), parameterIndex);

    // A node id of -1 marks a parameter without a graph node, so there is no input to connect.
    if (parameter == nullptr || parameter->getDefinition().nodeId == -1)
        return false;

    auto* graph = getProcessorInterface()->getAudioGraphManager();
    auto* sourceNode =
        graph != nullptr ? graph->getProcessorNode (QRVModulationManager::modulationSourceNode) : nullptr;

    if (sourceNode == nullptr)
        return false;

    // A source node in a group offers itself only while it is the group's selected member.
    if (sourceNode->groupNumber != 0
        && QRVModulationManager::getSelectedMemberNodeId (graph->getProcessorGroup (sourceNode->groupNumber))
               != sourceNode->getNodeId())
        return false;

    return true;
}

void QRVModulationSlider::itemDropped (const SourceDetails& details)
{
    // Tested again here because isInterestedInDragSource() does not refuse a negative slot. The
    // dragged index serves just to recognise the drag; the manager is given the connection alone.
    if (modulationSourceOf (details.description).has_value() && isPointedAtConnection())
        _modulationManager().addDepthModulation (parameterIndex, modulatorSlot);
}

//==================================================================================================
void QRVModulationSlider::modulatorSelectionChanged() { repaint(); }

void QRVModulationSlider::propertyChanged (const juce::Identifier&) { repaint(); }

//==================================================================================================
juce::PopupMenu QRVModulationSlider::_buildMenu() const
{
    auto& manager = _modulationManager();
    juce::PopupMenu menu;

    // A property that is not there reads as false, so a connection without a stored polarity is
    // offered "Set Bipolar".
    if ((bool) _readProperty (QRVModulationManager::bipolarKind))
        menu.addItem (setUnipolarItem, "Set Unipolar");
    else
        menu.addItem (setBipolarItem, "Set Bipolar");

    // A true value of this property stands for the bypassed state: the menu then offers "Set
    // Active", and _performMenuItem() writes true for "Set Bypassed".
    if ((bool) _readProperty (QRVModulationManager::modulatedKind))
        menu.addItem (setActiveItem, "Set Active");
    else
        menu.addItem (setBypassedItem, "Set Bypassed");

    menu.addSeparator();

    if (manager.isModMatrixEnabled())
    {
        menu.addItem (viewInModMatrixItem, "View In Mod Matrix");
        menu.addSeparator();
    }

    menu.addItem (removeItem, "Remove: " + unnamedModulator);

    const bool depthModulated = isDepthModulated();

    if (depthModulated)
        menu.addItem (removeDepthModItem, "Remove Depth Mod: " + unnamedModulator);
    else
        menu.addSubMenu ("Add Depth Mod", juce::PopupMenu());

    const auto& modulators = manager.getQuickViewModulators();
    const auto hasPanel = [&modulators] (int m) {
        return std::find (modulators.begin(), modulators.end(), m) != modulators.end();
    };
    const bool slotHasPanel = hasPanel (modulatorSlot);
    // The depth source's panel counts only while the depth is modulated, even if the manager lists
    // that modulator.
    const bool depthSourceHasPanel = depthModulated && hasPanel (depthSource);

    // Tested as a pair first, so the menu does not end in a separator with nothing below it.
    if (slotHasPanel || depthSourceHasPanel)
    {
        menu.addSeparator();

        if (slotHasPanel)
            menu.addItem (showModulatorPanelItem, "Show Modulator Panel");

        if (depthSourceHasPanel)
            menu.addItem (showDepthModPanelItem, "Show Depth Mod Panel");
    }

    return menu;
}

void QRVModulationSlider::_showMenu (const juce::MouseEvent& e)
{
    if (! isPointedAtConnection())
        return;

    // Raised before the menu runs, so that mouseExit() leaves the highlight alone in the meantime.
    isMenuOpen = true;

    juce::Component::SafePointer<QRVModulationSlider> safeThis (this);
    const auto result = QRVParameterContextMenu::runAt (_buildMenu(), *this, e.getEventRelativeTo (this).getPosition());

    // The host may have closed the editor while the menu was open.
    if (safeThis == nullptr)
        return;

    _performMenuItem (result);

    // The chosen item runs code outside the slider, so its existence is checked again before the
    // members below are used.
    if (safeThis == nullptr)
        return;

    isMenuOpen = false;
    // Makes up for the clearing that mouseExit() skipped while the menu was open.
    _modulationManager().clearHighlightedModulator();
}

void QRVModulationSlider::_performMenuItem (int itemId)
{
    auto& manager = _modulationManager();

    // The settings' owner may re-point the slider while an item runs; act on the connection shown
    // when the item was chosen.
    const auto parameter = parameterIndex;
    // These copies serve the manager calls below. _writeProperty() reads the members instead, so
    // in each case it comes before any call that could re-point the slider.
    const auto slot = modulatorSlot;

    switch (itemId)
    {
        case setBipolarItem:
        case setUnipolarItem:
            // One write serves both items: the comparison is true for "Set Bipolar" and false for
            // "Set Unipolar".
            _writeProperty (QRVModulationManager::bipolarKind, itemId == setBipolarItem);
            repaint();
            break;

        case setBypassedItem:
        case setActiveItem:
            _writeProperty (QRVModulationManager::modulatedKind, itemId == setBypassedItem);
            // Called after the write, so that whatever it triggers finds the new state in the
            // tree.
            manager.notifyModulationChanged (parameter, slot);
            repaint();
            break;

        case viewInModMatrixItem: _openModMatrix(); break;

        case removeItem: manager.clearModulationSlot (parameter, slot); break;

        case removeDepthModItem:
            // The depth source goes before the slot here, unlike in the other calls, which take
            // parameter and slot alone.
            manager.removeDepthModulation (parameter, depthSource, slot);
            repaint();
            break;

        case showModulatorPanelItem: _showModulatorQuickView (slot); break;

        case showDepthModPanelItem: _showModulatorQuickView (depthSource); break;

        default: break;
    }
}

void QRVModulationSlider::_openModMatrix()
{
    // Anchored before the message is posted, so the matrix target is already set when the message
    // is handled. A null owner fails the cast and is skipped.
    if (auto* anchor = dynamic_cast<QRVModulationMatrixAnchor*> (owner))
        anchor->anchorMatrixToParameter();

    getProcessorInterface()->getMessageManager()->postMessage ("OPEN_MOD_MATRIX", {}, {}, {}, {});
}

void QRVModulationSlider::_showModulatorQuickView (int modulator)
{
    auto* processor = getProcessorInterface();
    auto* graph = processor->getAudioGraphManager();

    // Without a source node no message is sent. Group number 0 means that the node is in no group
    // and is passed on as -1.
    if (auto* sourceNode =
            graph != nullptr ? graph->getProcessorNode (QRVModulationManager::modulationSourceNode) : nullptr)
        processor->getMessageManager()->postMessage ("SHOW_MODULATOR_QUICK_VIEW",
                                                     modulator,
                                                     sourceNode->groupNumber != 0 ? sourceNode->groupNumber : -1,
                                                     {},
                                                     {});
}

//==================================================================================================
QRVModulationManager& QRVModulationSlider::_modulationManager() const
{
    // Dereferenced without a test, so the processor must have a modulation manager whenever the
    // slider handles an event or paints.
    return *getProcessorInterface()->getModulationManager();
}

juce::Identifier QRVModulationSlider::_propertyName (int kind) const
{
    auto* parameter = parameterAt (getProcessorInterface(), parameterIndex);

    // A null name is the sign for "no connection": _readProperty() then returns an empty value and
    // _writeProperty() does nothing.
    if (parameter == nullptr || modulatorSlot < 0)
        return {};

    return QRVModulationManager::getPropertyName (parameter->getDefinition(), kind, modulatorSlot);
}

juce::var QRVModulationSlider::_readProperty (int kind) const
{
    const auto name = _propertyName (kind);
    const auto tree = getBoundTree();

    // The empty value converts to 0.0 and false, which the callers rely on when they cast without
    // a test.
    if (name.isNull() || ! tree.isValid())
        return {};

    return tree.getProperty (name);
}

void QRVModulationSlider::_writeProperty (int kind, const juce::var& value)
{
    const auto name = _propertyName (kind);
    // A ValueTree is a handle to shared data, so writing through this local copy changes the bound
    // tree itself. The null undo manager keeps the change out of any undo history.
    auto tree = getBoundTree();

    if (! name.isNull() && tree.isValid())
        tree.setProperty (name, value, nullptr);
}
