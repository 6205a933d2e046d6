#pragma once

#include <juce_core/juce_core.h>
#include "foundation/services/QRVDesktopShell.h"

/**
    Stands in for the desktop while it lives: every address the framework would open in the
    browser and every file it would show in the file manager is recorded here, in order, and
    nothing is started. Message thread only; recorders nest like the shell's replacements.
*/
class RecordingDesktopShell
{
public:
    RecordingDesktopShell() = default;

    /** The addresses opened, each as juce::URL::toString (true) gives it. */
    juce::StringArray openedUrls;

    /** The full paths of the files revealed. */
    juce::StringArray revealedFiles;

private:
    QRVDesktopShell::ScopedHandlers replacement {
        { [this] (const juce::URL& url) { openedUrls.add (url.toString (true)); },
          [this] (const juce::File& file) { revealedFiles.add (file.getFullPathName()); } }
    };

    JUCE_DECLARE_NON_COPYABLE (RecordingDesktopShell)
};
