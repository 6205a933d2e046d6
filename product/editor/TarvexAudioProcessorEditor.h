#pragma once

#include "gui/editor/QRVEditorBase.h"

class QRVMainView;

/**
    Tarvex's editor: the framework editor with the main view, laid out in 400 x 432 logical units
    and scaled by the editor scale factor.

    Threading: message thread only.
*/
class TarvexAudioProcessorEditor : public QRVEditorBase
{
public:
    /** The logical size of the content. */
    static constexpr int logicalWidth = 400, logicalHeight = 432;

    TarvexAudioProcessorEditor (juce::AudioProcessor& processor, QRVProcessorInterface* processorInterface);
    ~TarvexAudioProcessorEditor() override;

    /** The scaled content. */
    QRVMainView& getMainView() noexcept { return *mainView; }

    /** Stores the scale factor and scales the main view by it. */
    void resized() override;

private:
    std::unique_ptr<QRVMainView> mainView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexAudioProcessorEditor)
};

/** The editor a Tarvex processor hands to its host: what createEditor returns. The host owns it. */
juce::AudioProcessorEditor* createTarvexEditor (juce::AudioProcessor& processor,
                                                QRVProcessorInterface* processorInterface);
