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
    inline const char* modeName (int mode) { return mode == 0 ? "light" : "dark"; }

    /** Counts the blanks of a peer independently of the component under test, and runs onBlank
        (when set) after counting each one. A peer calls its most recently added blank listener
        first, so a counter added before the component's own per-frame hook sees each blank after
        the component has handled it. */
    struct BlankCounter : juce::ComponentPeer::VBlankListener
    {
        void onVBlank() override
        {
            ++blanks;

            if (onBlank)
                onBlank();
        }

        int blanks = 0;
        std::function<void()> onBlank;
    };

    /** Counts a component's repaint requests as they are made: set it as the component's cached
        image (the component owns it then), and it draws nothing. */
    struct RepaintCounter : juce::CachedComponentImage
    {
        explicit RepaintCounter (int& c) : count (c) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++count;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return true;
        }
        void releaseResources() override {}
        int& count;
    };
}
