#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A juce::Slider that only a press that is not a pop-up menu click moves. juce::Slider starts a
    drag, and with it its listeners' host gesture, on a right-click too; the controls that open
    their menu on a right-click would then keep that gesture open for as long as the menu is up,
    with no change of value, and a host recording touch automation would write the parameter all
    that time. Here such a press, with the drag and release that follow it, passes the slider by;
    it still reaches the mouse listeners, which show the menu.

    Header only: the few lines are all its code.

    Threads: message thread only.
*/
class QRVDragSlider : public juce::Slider
{
public:
    QRVDragSlider() = default;

    void mouseDown (const juce::MouseEvent& e) override
    {
        menuPress = e.mods.isPopupMenu();

        if (! menuPress)
            juce::Slider::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! menuPress)
            juce::Slider::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! menuPress)
            juce::Slider::mouseUp (e);

        menuPress = false;
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            juce::Slider::mouseDoubleClick (e);
    }

private:
    bool menuPress = false; // the press under way is a pop-up menu click

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVDragSlider)
};
