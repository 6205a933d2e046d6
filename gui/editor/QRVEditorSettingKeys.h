#pragma once

#include <juce_core/juce_core.h>

/** The global settings that the editor reads and its settings menu writes. */
namespace QRVEditorSettingKeys
{
    /** The editor's width as a multiple of its logical width. */
    inline const juce::Identifier scaleFactorKey { "EDITOR_SCALE_FACTOR" };

    /** Whether the editor draws through an OpenGL context. */
    inline const juce::Identifier openGLKey { "ENABLE_OPEN_GL" };
}
