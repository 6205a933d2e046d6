/*
 * Returns a node's voice state to empty and then runs the callback, which therefore sees the
 * voices already cleared.
 */
#include "graph/QRVNodeHandler_VoicedMods.h"

#include <algorithm>

QRVNodeHandler_VoicedMods::QRVNodeHandler_VoicedMods (QRVProcessorNodeBase& ownerNode) : owner (ownerNode) {}

QRVNodeHandler_VoicedMods::~QRVNodeHandler_VoicedMods() = default;

void QRVNodeHandler_VoicedMods::resetVoices()
{
    if (voiceCount <= 0)
        return;

    activeVoiceCount = 0;
    activeVoices.clear();

    // The smaller count bounds the fill: 8 voices with 4 values fill 4.
    for (auto* values : { &voiceValues, &voiceTargets })
        std::fill_n (values->begin(), std::min ((size_t) voiceCount, values->size()), noValue);

    if (onVoicesReset != nullptr)
        onVoicesReset();
}
