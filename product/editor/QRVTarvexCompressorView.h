#pragma once

#include <memory>

#include "gui/controls/QRVComponent.h"

class QRVButton;
class QRVGlobalSettingsPopupMenu;
class QRVKnobContainer;
class QRVTarvexXYPad;
class QRVTarvexXYPadAnimation;
class QRVValueReadoutSlider;

/**
    Tarvex's whole interface, laid out in 400 x 432 logical units and scaled as a whole by the
    editor: the background picture, the Tone/Depth pad over its level animation, the DEPTH and TONE
    read-outs, the dry/wet control for Mix, a logo button that opens the maker's web site and a
    settings button that opens the settings menu.

    Every child is made once by the constructor and lives as long as the view; the layout is fixed.
    The view is opaque: its picture covers it. Back to front: pad animation, pad, DEPTH, TONE, Mix,
    logo, settings.

    Threads: message thread only.
*/
class QRVTarvexCompressorView : public QRVComponent
{
public:
    /** Builds every child for the processor's services. */
    explicit QRVTarvexCompressorView (QRVProcessorInterface* processorInterface);

    /** Deletes the children, last made first. */
    ~QRVTarvexCompressorView() override;

    /** Opens the settings menu at the settings button with the ticks of the settings in force;
        returns once the menu has closed (the chosen id, 0 when dismissed). */
    int showSettingsMenu();

    /** The background picture stretched over the view (below its own size, from a copy made for
        the window's pixel size). */
    void paint (juce::Graphics&) override;

    /** Places the children at their logical bounds. */
    void resized() override;

    /** The children, for tests and the editor's benchmarks. */
    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }
    QRVButton& getLogoButton() noexcept { return *logoButton; }
    QRVButton& getSettingsButton() noexcept { return *settingsButton; }
    QRVGlobalSettingsPopupMenu& getSettingsMenu() noexcept { return *settingsMenu; }
    QRVTarvexXYPad& getXYPad() noexcept { return *xyPad; }
    QRVTarvexXYPadAnimation& getPadAnimation() noexcept { return *padAnimation; }
    QRVValueReadoutSlider& getDepthReadout() noexcept { return *depthReadout; }
    QRVValueReadoutSlider& getToneReadout() noexcept { return *toneReadout; }
    QRVKnobContainer& getMixKnob() noexcept { return *mixKnob; }

    /** The settings menu's preset file for "Initialize Preset". */
    static constexpr const char* initialPresetFileName = "DEFAULT.xml";

    /** Adds the product's settings items to an empty menu: Initialize Preset; Oversampling; Window
        Size, Frame Rate, Enable OpenGL; Support, View Logs (separators between the groups). */
    static void fillSettingsMenu (QRVGlobalSettingsPopupMenu& menu);

private:
    void configureReadout (QRVValueReadoutSlider& readout, int parameterIndex, const char* title);
    void configureFlatIconButton (QRVButton& button, const char* svgData, int svgSize);

    juce::Image backgroundImage;
    juce::Image scaledBackground; // backgroundImage at the last smaller pixel size painted
    std::unique_ptr<QRVButton> logoButton;
    std::unique_ptr<QRVButton> settingsButton;
    std::unique_ptr<QRVGlobalSettingsPopupMenu> settingsMenu;
    std::unique_ptr<QRVTarvexXYPad> xyPad;
    std::unique_ptr<QRVTarvexXYPadAnimation> padAnimation;
    std::unique_ptr<QRVValueReadoutSlider> depthReadout;
    std::unique_ptr<QRVValueReadoutSlider> toneReadout;
    std::unique_ptr<QRVKnobContainer> mixKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexCompressorView)
};
