/*
 * Builds and lays out the compressor's editor: an XY pad with an animation behind it, Depth and
 * Tone read-outs, a dry/wet knob, and logo and settings buttons over a background picture. The
 * constructor creates the controls and binds the read-outs and the knob to their parameters, while
 * resized() gives them fixed places in logical units. paint() draws the picture through a copy
 * cached for the current pixel size. The settings menu is built once and shown again on each
 * click.
 */
#include "product/editor/QRVTarvexCompressorView.h"

#include "theme/EmbeddedResources.h"
#include "gui/controls/QRVButton.h"
#include "gui/controls/QRVKnobContainer.h"
#include "gui/controls/QRVValueReadoutSlider.h"
#include "foundation/services/QRVDesktopShell.h"
#include "gui/editor/QRVGlobalSettingsPopupMenu.h"
#include "gui/drawing/QRVImageRescaling.h"
#include "product/editor/QRVTarvexParameterIndices.h"
#include "product/editor/QRVTarvexXYPad.h"
#include "product/editor/QRVTarvexXYPadAnimation.h"
#include "product/styles/QRVSliderHorizontalTarvexDryWetLayerGroup.h"
#include "gui/controls/QRVButtonStyleBase.h"
#include "gui/controls/QRVKnobStyle.h"
#include "gui/styles/QRVButtonStyleFactory.h"
#include "gui/styles/QRVKnobStyleFactory.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "theme/ThemeFonts.h"
#include "theme/ThemePalette.h"

namespace
{
    using QRVTarvexParameterIndices::depthIndex;
    using QRVTarvexParameterIndices::mixIndex;
    using QRVTarvexParameterIndices::toneIndex;

    /** The flat icon button style: a recoloured SVG at the button's centre. */
    constexpr int flatSvgButtonStyle = 4;

    /** The read-out titles: the light neutral at 60 % opacity. */
    const juce::Colour readoutTitleColour { 0x99e4e4eb };
}

QRVTarvexCompressorView::QRVTarvexCompressorView (QRVProcessorInterface* processorInterface)
    : QRVComponent (processorInterface)
{
    backgroundImage = juce::ImageCache::getFromMemory (EditorResources::E0, EditorResources::E0Size);

    // The picture, stretched over the whole view, has no transparent pixel: what lies behind the
    // view need not be painted.
    setOpaque (backgroundImage.isValid() && ! backgroundImage.hasAlphaChannel());

    // Made before the animation, which takes a pointer to it.
    xyPad = std::make_unique<QRVTarvexXYPad> (processorInterface);
    addAndMakeVisible (*xyPad);

    padAnimation = std::make_unique<QRVTarvexXYPadAnimation> (processorInterface, xyPad.get());
    addAndMakeVisible (*padAnimation);
    // Behind the pad, which shares its bounds, so the animation never covers the pad.
    padAnimation->toBack();

    depthReadout = std::make_unique<QRVValueReadoutSlider> (processorInterface);
    configureReadout (*depthReadout, depthIndex, "DEPTH");
    // Turned to read upwards along the pad's left edge: a point (x, y) of its bounds is drawn at
    // (y, 204 - x), and a drag along its own horizontal axis (vertical on screen) changes Depth.
    depthReadout->setTransform (
        juce::AffineTransform::rotation (1.5f * juce::MathConstants<float>::pi).translated (0.0f, 204.0f));
    depthReadout->getSlider().setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    addAndMakeVisible (*depthReadout);

    toneReadout = std::make_unique<QRVValueReadoutSlider> (processorInterface);
    configureReadout (*toneReadout, toneIndex, "TONE");
    addAndMakeVisible (*toneReadout);

    // The dry/wet look is the product's own, so the framework's factory builds it only once the
    // product has handed it over.
    QRVSliderHorizontalTarvexDryWetLayerGroup::registerWithStyleFactory();
    mixKnob = std::make_unique<QRVKnobContainer> (processorInterface, QRVKnobStyleFactory::getInstance());
    mixKnob->setStyle (QRVKnobStyle::tarvexDryWet);
    mixKnob->bindToParameter (mixIndex);
    addAndMakeVisible (*mixKnob);

    logoButton = std::make_unique<QRVButton> (processorInterface, QRVButtonStyleFactory::getInstance());
    configureFlatIconButton (*logoButton, EditorResources::E1, EditorResources::E1Size);
    logoButton->onClick = [] { QRVDesktopShell::openUrl (juce::URL (QRVServiceEndpoints::makerWebSiteUrl)); };
    addAndMakeVisible (*logoButton);

    // Filled once here; showSettingsMenu() only brings its ticks up to date.
    settingsMenu = std::make_unique<QRVGlobalSettingsPopupMenu> (processorInterface);
    fillSettingsMenu (*settingsMenu);

    settingsButton = std::make_unique<QRVButton> (processorInterface, QRVButtonStyleFactory::getInstance());
    configureFlatIconButton (*settingsButton, EditorResources::E2, EditorResources::E2Size);
    settingsButton->onClick = [this] { showSettingsMenu(); };
    addAndMakeVisible (*settingsButton);
}

QRVTarvexCompressorView::~QRVTarvexCompressorView()
{
    // The animation goes before the pad it was given a pointer to. Resetting by hand sets this
    // order apart from the order of the member declarations.
    mixKnob.reset();
    toneReadout.reset();
    depthReadout.reset();
    padAnimation.reset();
    xyPad.reset();
    settingsMenu.reset();
    settingsButton.reset();
    logoButton.reset();
    scaledBackground = {};
    backgroundImage = {};
}

void QRVTarvexCompressorView::configureReadout (QRVValueReadoutSlider& readout, int parameterIndex, const char* title)
{
    readout.bindToParameter (parameterIndex);

    // Title, colour and justification belong to the read-out's own look, so Depth and Tone can
    // differ in title while sharing the rest.
    auto& look = readout.getReadoutLookAndFeel();
    look.title = title;
    look.titleColour = readoutTitleColour;
    look.justification = juce::Justification::centredLeft;

    readout.setFont (ThemeFonts::F3);
    readout.getLabel().setJustificationType (juce::Justification::centredLeft);
}

void QRVTarvexCompressorView::configureFlatIconButton (QRVButton& button, const char* svgData, int svgSize)
{
    using namespace ThemePalette;

    button.setButtonStyle (flatSvgButtonStyle);

    auto& style = button.getStyle();
    style.icon.load (svgData, (size_t) svgSize);

    // Worked out once, as both the on and the off state use it when the mouse is over the button
    // in the dark theme.
    const auto darkOver = P33.darker (0.4f);
    // On and off colours are the same in pairs because the button never toggles; only the mouse
    // being over it changes the icon's colour.
    style.lightOffColour = P8;
    style.lightOffOverColour = P3;
    style.lightOnColour = P8;
    style.lightOnOverColour = P3;
    style.darkOffColour = P33;
    style.darkOffOverColour = darkOver;
    style.darkOnColour = P33;
    style.darkOnOverColour = darkOver;

    // A click just fires onClick and leaves no state behind.
    button.setClickingTogglesState (false);
}

void QRVTarvexCompressorView::fillSettingsMenu (QRVGlobalSettingsPopupMenu& menu)
{
    menu.addInitializePresetItem (initialPresetFileName);
    menu.addSeparator();
    menu.addOversamplingSubMenu();
    menu.addSeparator();
    menu.addResizeUiSubMenu();
    menu.addFrameRateSubMenu();
    menu.addEnableOpenGLItem();
    menu.addSeparator();
    menu.addContactSupportItem();
    menu.addViewLogsItem();
}

int QRVTarvexCompressorView::showSettingsMenu()
{
    // Settings may have changed since the menu was last open, so the ticks are refreshed before
    // each showing.
    settingsMenu->refreshTicks();
    return settingsMenu->show (*settingsButton);
}

void QRVTarvexCompressorView::paint (juce::Graphics& g)
{
    // Shrinking the 800 x 864 picture with high-quality resampling on every frame costs several
    // milliseconds; the copy made once for the window's pixel size draws one to one instead.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Physical pixels, not logical units: a view of 400 x 432 at a scale of 1.5 covers 600 x 648.
    const auto pixelWidth = juce::roundToInt ((float) getWidth() * pixelScale);
    const auto pixelHeight = juce::roundToInt ((float) getHeight() * pixelScale);
    const auto* picture = &backgroundImage;

    // Only a smaller target needs the copy. At a scale of 2 the 800 pixel picture already fits and
    // is drawn directly, as it is at larger scales. A picture that failed to load has width 0 and
    // skips this as well.
    if (pixelWidth > 0 && pixelHeight > 0 && pixelWidth < backgroundImage.getWidth())
    {
        // Rescaled only when the pixel size changes, such as after a resize or a move to a display
        // with another scale; other frames reuse the copy.
        if (scaledBackground.getWidth() != pixelWidth || scaledBackground.getHeight() != pixelHeight)
            scaledBackground = QRVImageRescaling::rescaledOpaque (backgroundImage, pixelWidth, pixelHeight);

        picture = &scaledBackground;
    }

    // Covers the whole bounds, which the opaque flag set in the constructor promises. With the
    // cached copy the stretch comes to one picture pixel per screen pixel.
    g.drawImage (*picture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void QRVTarvexCompressorView::resized()
{
    settingsButton->setBounds (268, 5, 22, 22);
    logoButton->setBounds (305, 5, 84, 22);
    xyPad->setBounds (50, 81, 300, 300);
    // Reads the pad's bounds, so it has to follow the line that sets them.
    padAnimation->setBounds (xyPad->getBounds());
    toneReadout->setBounds (74, 56, 100, 18);
    // Given in the read-out's coordinates before its transform. With (x, y) drawn at (y, 204 - x),
    // x from -153 to -53 and y from 26 to 44 land on screen at x 26 to 44 and y 257 to 357: a
    // strip 18 wide and 100 high, left of the pad.
    depthReadout->setBounds (-153, 26, 100, 18);
    mixKnob->setTopLeftPosition (99, 393); // its look gives its size
}
