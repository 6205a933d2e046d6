#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small helpers several GUI test sources share; one definition each, so that the sources can be
    compiled together in one unit. */
namespace GuiTestCommon
{
    /** The global settings key under which the editor keeps its scale factor. */
    inline const juce::Identifier scaleKey { "EDITOR_SCALE_FACTOR" };

    /** A pixel nothing was painted on. */
    inline const juce::Colour transparent;

    /** The name of a theme mode (0 light, 1 dark) in snapshot names and traces. */
    inline const char* modeName (int mode)  { return mode == 0 ? "light" : "dark"; }

    /** Counts the blanks of a peer independently of the component under test. */
    struct BlankCounter : juce::ComponentPeer::VBlankListener
    {
        void onVBlank() override    { ++blanks; }
        int blanks = 0;
    };
}
