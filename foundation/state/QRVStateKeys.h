#pragma once

/**
    Element and attribute names of a saved state, the same in the host state and in preset files.
    The root element is the product name without spaces; its children are "Meta", "App_State",
    "SessionInfo" and "session_preset_meta" (the last two keys live in ProgramKeys and
    SessionPresetKeys).
*/
namespace QRVStateKeys
{
    constexpr const char* meta = "Meta";            ///< the state's description
    constexpr const char* appState = "App_State";   ///< the six sections of GraphStateSectionNames
    constexpr const char* uuid = "UUID";            ///< "Meta": the preset's UID
    constexpr const char* productId = "PRODUCT_ID"; ///< "Meta": the identifier of the writing product
    constexpr const char* version = "VERSION";      ///< "Meta": the version of the writing software
    constexpr const char* tags = "TAGS";            ///< "Meta" of a preset file: ";"-separated tags
}
