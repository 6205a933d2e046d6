#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVParameterControlBase.h"
#include "gui/controls/QRVValueTreeControlBase.h"
#include "gui/controls/QRVButtonStyleBase.h"
#include "gui/controls/QRVButtonStyleFactoryInterface.h"

/**
    The framework's toggle button. It flips on the mouse-down, writes its state to a bound host
    parameter (framed as one gesture) or a bound ValueTree property, and follows them back without
    writing again. A style object chosen by number paints it.

    A right click or ctrl click that has a callback runs only the callback and leaves the state
    alone. With fadeOnClick the audio is faded out around the write and onClickWhileSuspended runs
    while it is silent.

    Threading: message thread only.
*/
class QRVButton : public juce::TextButton,
                  public QRVParameterControlBase,
                  public QRVValueTreeControlBase
{
public:
    /** An unbound, empty button of style 0 that toggles on the mouse-down. Its styles come from
        the given factory (not owned), which must outlive it. */
    QRVButton (QRVProcessorInterface* processorInterface, const QRVButtonStyleFactoryInterface& styles);
    ~QRVButton() override;

    /** Replaces the style by the one of the given number; the current number does nothing. */
    void setButtonStyle (int number);
    int getButtonStyle() const noexcept { return buttonStyleNumber; }

    /** The style painting the button; never null. */
    QRVButtonStyleBase& getStyle() const noexcept { return *style; }

    /** Runs on a double click. */
    std::function<void (const juce::MouseEvent&)> onDoubleClick;
    /** Runs instead of the toggle on a right click. */
    std::function<void()> onRightClick;
    /** Runs instead of the toggle on a ctrl (command) click. */
    std::function<void()> onCommandClick;
    /** Runs between fade-out and fade-in when fadeOnClick is set. */
    std::function<void()> onClickWhileSuspended;
    /** Runs after the state was taken over from the bound parameter or property. */
    std::function<void()> onValueUpdated;

    /** The icon rotation in radians while on and while off. */
    float iconRotationOn = 0.0f, iconRotationOff = 0.0f;
    /** Fades the audio out and back in around each click's write. */
    bool fadeOnClick = false;
    /** The shown state is the inverse of the stored value. */
    bool invertValue = false;

    /** @internal */
    void resized() override;
    /** @internal */
    void mouseDown (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent& event) override;

protected:
    using juce::TextButton::clicked;
    /** @internal */
    void clicked() override;
    /** @internal */
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    /** @internal */
    void buttonStateChanged() override;
    /** @internal */
    void updateValue (float normalisedValue, float plainValue) override;
    /** @internal */
    void updateBinding() override;
    /** @internal */
    void propertyChanged (const juce::Identifier& property) override;

private:
    const QRVButtonStyleFactoryInterface& styles;
    int buttonStyleNumber = 0;
    std::unique_ptr<QRVButtonStyleBase> style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVButton)
};
