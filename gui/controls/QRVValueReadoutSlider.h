#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

#include "gui/controls/QRVComponent.h"
#include "gui/controls/QRVDragSlider.h"
#include "gui/controls/QRVLabel.h"
#include "gui/controls/QRVParameterControlBase.h"
#include "gui/controls/QRVValueTreeControlBase.h"

/**
    A compact value display that edits its value: an optional title and the value text, dragged
    vertically (or horizontally when an owner changes the drag style), typed after a single click,
    returned to a default by a double-click and locked from the right-click menu.

    Bound to a parameter or to a tree property. An invisible slider over the whole component does
    the dragging and draws the text through the nested look-and-feel; a hidden label is the
    text-entry box.

    Threads: message thread only.
*/
class QRVValueReadoutSlider : public QRVComponent,
                              public juce::Label::Listener,
                              public juce::Slider::Listener,
                              public QRVParameterControlBase,
                              public QRVValueTreeControlBase
{
public:
    /** Draws the slider as a line of title and value text. */
    class QRVLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit QRVLookAndFeel (QRVValueReadoutSlider& owner);

        void drawRotarySlider (juce::Graphics&,
                               int x,
                               int y,
                               int width,
                               int height,
                               float sliderPos,
                               float startAngle,
                               float endAngle,
                               juce::Slider&) override;

        juce::Font font;
        juce::Colour textColour;     ///< the value colour now (dimmed while hovered)
        juce::Colour baseTextColour; ///< the undimmed value colour
        juce::String title;
        juce::Colour titleColour { 0x00000000 };
        juce::Justification justification { juce::Justification::centred };
        std::function<juce::String (float value, bool withUnit)> valueToText;
        std::function<float (const juce::String& text)> textToValue;
        bool valueFirst = false; ///< draw the value before the title
        juce::String separator { "  " };

        /** The text runs drawn for the slider's present value, with the lock brackets applied. */
        juce::AttributedString makeText (double sliderValue) const;

    private:
        QRVValueReadoutSlider& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVLookAndFeel)
    };

    explicit QRVValueReadoutSlider (QRVProcessorInterface* processorInterface);
    ~QRVValueReadoutSlider() override;

    /** With enable true, a double-click sets the value to the given one (snapped to the range). */
    void setDoubleClickReturnValue (bool enable, double value);

    /** The font of title and value, also given to the text-entry box. */
    void setFont (const juce::Font& font);

    /** Whether the shown value is locked against preset loads. */
    bool isValueLocked() const;

    QRVLookAndFeel& getReadoutLookAndFeel() noexcept { return lookAndFeel; }
    juce::Slider& getSlider() noexcept { return slider; }
    QRVLabel& getLabel() noexcept { return *label; }

    //==============================================================================================
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

protected:
    void updateValue (float normalisedValue, float plainValue) override;
    void updateBinding() override;
    void updateMapping() override;
    void propertyChanged (const juce::Identifier& property) override;

private:
    bool isPropertyBound() const { return ! getPropertyName().isNull(); }
    void _showLockMenuForProperty (const juce::MouseEvent&);

    std::function<void()> doubleClickAction;
    bool discardOnDoubleClick = true;
    std::unique_ptr<QRVLabel> label;
    QRVLookAndFeel lookAndFeel { *this };
    QRVDragSlider slider; // a right-click opens the menu and moves nothing

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVValueReadoutSlider)
};
