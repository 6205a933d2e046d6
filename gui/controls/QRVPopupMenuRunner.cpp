/*
 * Every menu goes to the one runner held in a function-local static, or to JUCE's modal pop-up
 * while that runner is empty.
 */
#include "gui/controls/QRVPopupMenuRunner.h"

namespace
{
    QRVPopupMenuRunner::Runner& installedRunner()
    {
        static QRVPopupMenuRunner::Runner runner;
        return runner;
    }
}

namespace QRVPopupMenuRunner
{
    int run (const juce::PopupMenu& menu, juce::Component& target)
    {
        if (auto& runner = installedRunner())
            return runner (menu, target);

#if JUCE_MODAL_LOOPS_PERMITTED
        // Shown from a copy, because showAt is not const.
        return juce::PopupMenu (menu).showAt (&target);
#else
        jassertfalse;
        return 0;
#endif
    }

    bool isReplaced() { return installedRunner() != nullptr; }

    void setRunner (Runner runner) { installedRunner() = std::move (runner); }
}
