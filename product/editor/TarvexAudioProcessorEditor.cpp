/*
 * Hosts one main view at a fixed logical size and fits it to the window by a transform alone. The
 * constructor sizes the view and then declares that size as the base; each later resized() derives
 * the scale from the current width over the base width.
 */
#include "product/editor/TarvexAudioProcessorEditor.h"

#include "product/editor/QRVMainView.h"

TarvexAudioProcessorEditor::TarvexAudioProcessorEditor (juce::AudioProcessor& processorToEdit,
                                                        QRVProcessorInterface* processorInterface)
    : QRVEditorBase (processorToEdit, processorInterface), mainView (std::make_unique<QRVMainView> (processorInterface))
{
    mainView->setBounds (0, 0, logicalWidth, logicalHeight);
    addAndMakeVisible (*mainView);

    setBaseSize (logicalWidth, logicalHeight);
}

TarvexAudioProcessorEditor::~TarvexAudioProcessorEditor() { mainView.reset(); }

void TarvexAudioProcessorEditor::resized()
{
    QRVEditorBase::resized();

    // A window of no width would need a singular transform: keep the last one until it grows.
    if (mainView == nullptr || getBaseWidth() <= 0 || getWidth() <= 0)
        return;

    // The factor just stored.
    mainView->setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) getBaseWidth()));
    // The bounds stay logical, since the transform does the enlarging: a 600-pixel-wide editor
    // over a base of 400 scales by 1.5, showing 432 units as 648 pixels. Height never enters the
    // factor.
    mainView->setBounds (0, 0, mainView->getWidth(), mainView->getHeight());
}

juce::AudioProcessorEditor* createTarvexEditor (juce::AudioProcessor& processor,
                                                QRVProcessorInterface* processorInterface)
{
    return new TarvexAudioProcessorEditor (processor, processorInterface);
}
