#pragma once

/**
    Names of the bus messages that every state load posts, in this order. Each carries four values;
    only PRESET_LOAD_FINISHED fills the first (true for a host restore, false for an editor load).
*/
namespace QRVPresetMessageIds
{
    constexpr const char* presetLoadStarted = "PRESET_LOAD_STARTED";
    constexpr const char* presetLoadPreFinishHook = "PRESET_LOAD_PRE_FINISH_HOOK";
    constexpr const char* presetLoadFinished = "PRESET_LOAD_FINISHED";
}
