#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVComponent.h"

/**
    A small rounded triangle beside a knob that opens the modulation matrix for the knob's
    parameter. Its menu holds the single item "View In Mod Matrix" while the modulation manager
    offers the matrix, and nothing otherwise. The tooltip is the help text "VIEW MODULATION
    CONNECTIONS".

    Threads: message thread only.
*/
class QRVModulationAssignmentDropdown : public QRVComponent,
                                        public juce::SettableTooltipClient
{
public:
    /** The result code of the menu's only item. */
    static constexpr int viewInModMatrixItem = -1;

    /** A drop-down on a container's services. owner is the container that holds it (not owned,
        may be null); when it is a QRVModulationMatrixAnchor, choosing the item anchors the matrix
        there. */
    QRVModulationAssignmentDropdown (QRVProcessorInterface* processorInterface, juce::Component* owner);
    ~QRVModulationAssignmentDropdown() override;

    juce::Component* getOwner() const noexcept { return owner; }

    /** The triangle filled by paint(), rebuilt by resized(). */
    const juce::Path& getArrowPath() const noexcept { return arrowPath; }

    /** The colour the triangle is filled with now: by theme mode, hover and enablement. */
    juce::Colour getArrowColour() const;

    //==============================================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Component* owner = nullptr;
    juce::Path arrowPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVModulationAssignmentDropdown)
};
