#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVValueTreeControlBase.h"
#include "foundation/services/QRVMessageListener.h"
#include "processor/modulation/QRVModulationManager.h"

/**
    Edits one modulator connection of a knob container's parameter: a ring of 300 degrees shows the
    connection's amount (-1..1, 0 at twelve o'clock), and a second, inner ring the depth when a
    second modulator scales the first (depth modulation).

    Dragging vertically changes the amount by the drag's offset: the slider's own value (-2..2,
    finer around 0) is a relative offset that rests at 0 between drags. With depth modulation the
    drag edits the depth, or the amount while Shift is held. A double-click returns both to 0;
    Shift+Alt-click toggles bipolar; a right click opens the connection's menu (bipolar/unipolar,
    bypassed/active, remove, depth modulation, matrix and panels). A dropped "modulation source"
    turns the connection into a depth-modulated one.

    The container points the slider at a connection: setParameterIndex(), setModulatorSlot() and a
    binding (bindToProperty) to the amount property of that slot in the state tree of the
    parameter's node. Every setting is read from and written to that bound tree; nothing here is a
    host parameter, so the host records no gesture.

    Threads: message thread only.
*/
class QRVModulationSlider : public juce::Slider,
                            public QRVValueTreeControlBase,
                            public juce::DragAndDropTarget,
                            public QRVMessageListener,
                            public QRVModulationManager::Listener
{
public:
    /** The items of the right-click menu; the ids are the menu's result codes. */
    enum MenuItemId
    {
        setBipolarItem = 1,
        setUnipolarItem = 2,
        setBypassedItem = 3,
        setActiveItem = 4,
        viewInModMatrixItem = 5,
        removeItem = 6,
        removeDepthModItem = 7,
        showModulatorPanelItem = 8,
        showDepthModPanelItem = 9
    };

    /** A slider on a container's services, pointed at no connection (slot and parameter -1).
        owner is the container that holds it (not owned, may be null); when it is a
        QRVModulationMatrixAnchor, "View In Mod Matrix" and Ctrl-click anchor the matrix there. */
    QRVModulationSlider (QRVProcessorInterface* processorInterface, juce::Component* owner);

    /** Leaves the modulation manager's listeners, the bus and the tree binding. */
    ~QRVModulationSlider() override;

    //==============================================================================================
    /** The modulator slot shown, -1 for none. Set by the container; the modulation layers of the
        knob styles read it too. */
    void setModulatorSlot (int slot) noexcept { modulatorSlot = slot; }
    int getModulatorSlot() const noexcept { return modulatorSlot; }

    /** The container's parameter (an index of ProductParameterIds), -1 for none. */
    void setParameterIndex (int index) noexcept { parameterIndex = index; }
    int getParameterIndex() const noexcept { return parameterIndex; }

    juce::Component* getOwner() const noexcept { return owner; }

    /** Whether the slider is pointed at an existing parameter and a slot of 0 or more. */
    bool isPointedAtConnection() const;

    /** Whether the connection shown is depth-modulated: the parameter allows modulation and the
        graph reports a connection on the node input of the slot. */
    bool isDepthModulated() const;

    /** Whether a drag of the slider is under way. */
    bool isDragInProgress() const noexcept { return isDragging; }

    /** The Shift state followed while the mouse is over the slider or drags it. */
    bool isShiftHeld() const noexcept { return shiftHeld; }

    /** Draws a ring of 300 degrees inscribed in bounds: the track from 7/6 pi to 17/6 pi (radians
        clockwise from twelve o'clock), the value arc (value 0..1, 0.5 at twelve o'clock) from
        twelve o'clock, or when bipolar from the value's mirror image about twelve o'clock, and a
        tick of width 1 across the ring at the value's angle. Butt ends, mitred joints. */
    static void drawModulationRing (juce::Graphics& g,
                                    juce::Rectangle<float> bounds,
                                    float value,
                                    float thickness,
                                    bool bipolar,
                                    juce::Colour trackColour,
                                    juce::Colour arcColour,
                                    juce::Colour indicatorColour);

    //==============================================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void modifierKeysChanged (const juce::ModifierKeys&) override;

    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    void modulatorSelectionChanged() override;

protected:
    /** Repaints: the rings are drawn from the stored settings. */
    void propertyChanged (const juce::Identifier& property) override;

private:
    juce::Identifier _propertyName (int kind) const;
    juce::var _readProperty (int kind) const;
    void _writeProperty (int kind, const juce::var& value);
    void _showMenu (const juce::MouseEvent&);
    juce::PopupMenu _buildMenu() const;
    void _performMenuItem (int itemId);
    void _openModMatrix();
    void _showModulatorQuickView (int modulator);
    QRVModulationManager& _modulationManager() const;

    float dragStartValue = 0.0f;
    float depthAtDragStart = 0.0f;
    float amountAtDragStart = 0.0f;
    int modulatorSlot = -1;
    int parameterIndex = -1;
    bool isDragging = false;
    bool isMenuOpen = false;
    bool shiftHeld = false;
    bool pressHandledHere = false; // the press opened the menu or the matrix, or toggled bipolar
    juce::Component* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVModulationSlider)
};
