#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include "gui/editor/QRVOpenGLStartWatch.h"
#include "gui/editor/QRVTooltipWindow.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

#include <memory>
#include <optional>

class QRVLookAndFeel;

/**
    The framework's plug-in editor: a window of fixed aspect ratio whose content is laid out in
    logical units (the base size) and scaled as a whole by the editor scale factor, a global
    setting (EDITOR_SCALE_FACTOR) that every resize rewrites. It owns the tooltip window and its
    drop shadow, an OpenGL context attached while ENABLE_OPEN_GL is on, and this editor's share of
    the process-wide look-and-feel. It reacts to the bus messages ENABLE_TOOL_TIP_MENU,
    THEME_CHANGED, PRESET_LOAD_FINISHED, EDITOR_SCALE_FACTOR_CHANGED, ENABLE_OPEN_GL_CHANGED and
    TAKE_UI_SCREENSHOT, and posts GLOBAL_DRAG_FINISHED after every drag that started inside it.

    A product editor derives from it and calls setBaseSize once its content exists.

    Threading: message thread only; the look-and-feel share is taken under a process-wide spin lock.
*/
class QRVEditorBase : public juce::AudioProcessorEditor,
                      public QRVProcessorAccess,
                      public juce::DragAndDropContainer,
                      public QRVMessageListener
{
public:
    /** An editor of no size yet for the processor, whose services it reaches through the interface. */
    QRVEditorBase (juce::AudioProcessor& processor, QRVProcessorInterface* processorInterface);

    /** Drops the queued yes/no notices and detaches the OpenGL context. */
    ~QRVEditorBase() override;

    /** The stored EDITOR_SCALE_FACTOR. A missing, non-numeric, non-finite or out-of-range (0.5..4)
        value is replaced by 1.0, which is stored and returned, so a damaged settings file never
        opens a window of no size. */
    double getEditorScaleFactor();

    /** The window-size step nearest to the requested factor that fits 99 % of the user area of the
        display holding the editor; every step fits when no display is known. */
    double snapScaleToDisplay (double requestedFactor);

    /** Puts the window on the software renderer, then attaches the OpenGL context when
        ENABLE_OPEN_GL is on or detaches it when it is off. Does nothing before the editor is on
        screen. With the setting on, the context is attached only where OpenGL can draw and a GPU
        draws it (QRVOpenGLSupport), and detached again when it has not started within half a
        second of the editor showing; either way the editor then draws with JUCE's software
        renderer, the setting stays on, and the log gets one line saying why. */
    void applyOpenGLSetting();

    /** Resizes to the base size times the stored scale factor, keeping the position. */
    void applyStoredScaleFactor();

    /** Renders the editor at twice its pixel size and writes it as a PNG named after the product
        and the local time into the folder through a checked save; returns the file, or
        juce::File() when it could not be written (logged). */
    juce::File writeScreenshot (const juce::File& folder);

    /** The logical width at scale factor 1 (0 until setBaseSize). */
    int getBaseWidth() const noexcept { return baseWidth; }

    QRVTooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }

    /** The look-and-feel this editor shares with every other open editor of the library. */
    QRVLookAndFeel& getSharedLookAndFeel() const noexcept { return *lookAndFeel; }

    /** How many editors share the look-and-feel right now (0 when none is open). */
    static long getLookAndFeelShareCount();

    //==============================================================================
    /** Stores EDITOR_SCALE_FACTOR = width / base width. */
    void resized() override;
    /** Fills the editor with the theme's background (P43 in dark mode, P8 in light mode) where no
        opaque child, scaled or not, paints over it. */
    void paint (juce::Graphics&) override;
    /** @internal */
    void parentHierarchyChanged() override;
    /** @internal */
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&) override;
    /** @internal */
    void handleMessage (const QRVMessage* message) override;

protected:
    /** Sets the logical size and the resize limits (0.5 to 4 times it, at its aspect ratio), sizes
        the editor by the stored scale factor and shrinks it to a fitting step when it would cover
        more than 99 % of its display. */
    void setBaseSize (int width, int height);

private:
    std::optional<juce::Rectangle<int>> findUserArea() const;
    void setSizeForScale (double factor);
    void detachOpenGL();
    void openGLDidNotStart();
    void logSoftwareRendering (const juce::String& reason);

    int baseWidth = 0, baseHeight = 0;
    std::shared_ptr<QRVLookAndFeel> lookAndFeel;
    QRVTooltipWindow tooltipWindow;
    juce::DropShadower dropShadower;
    juce::OpenGLContext openGLContext;
    QRVOpenGLStartWatch openGLStartWatch;
    juce::String loggedSoftwareRenderingReason; // each reason is logged once per editor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVEditorBase)
};
