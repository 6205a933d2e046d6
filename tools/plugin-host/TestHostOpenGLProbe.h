#pragma once

#include <juce_core/juce_core.h>

/**
    The answer this host gives a plug-in that asks its host whether OpenGL can draw its editor.

    The plug-in looks up the C function tarvexTestHostOpenGLProbe in the process that loaded it
    (this program exports it) and, when it returns "hardware", "software" or "unavailable", takes
    that for what its own probe of the display would have found. It returns null, so the plug-in
    probes for itself, until --opengl-probe sets an answer. That way the tests take the attach and
    the fallback paths on a display whose own answer is always the same.

    Threading: set the answer before loading the plug-in; the plug-in reads it on its message thread.
*/
namespace TestHostOpenGLProbe
{
    /** "hardware", "software" or "unavailable"; empty for no answer. */
    void setAnswer (const juce::String& answer);

    /** Whether the text is one of the three answers. */
    bool isAnswer (const juce::String& text);
}
