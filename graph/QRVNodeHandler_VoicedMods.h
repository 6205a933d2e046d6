#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <list>
#include <vector>

class QRVProcessorNodeBase;

/**
    Per-voice modulation state of a processing node. A node without voices (voiceCount 0) keeps
    it empty and resetVoices() does nothing.
*/
class QRVNodeHandler_VoicedMods
{
public:
    explicit QRVNodeHandler_VoicedMods (QRVProcessorNodeBase& owner);
    virtual ~QRVNodeHandler_VoicedMods();

    /** With voices: forgets the active voices, fills the per-voice values with `noValue` and
        calls onVoicesReset when set. Runs from the node's prepareToPlay. */
    void resetVoices();

    /** Called by resetVoices() after the voices were cleared. */
    std::function<void()> onVoicesReset;

    int voiceCount = 0;
    /** Per voice: its modulation value and its target; `noValue` means no value. */
    std::vector<float> voiceValues;
    std::vector<float> voiceTargets;
    std::list<juce::int64> activeVoices;
    int activeVoiceCount = 0;
    QRVProcessorNodeBase& owner;
    const float noValue = -10000.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVNodeHandler_VoicedMods)
};
