#pragma once

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>

/**
    Watches an OpenGL context that has just been attached come up, and reports one that has not
    within the time limit of its component showing: the component then shows nothing (where the
    context cannot be made, the window JUCE put over it stays black), so its owner detaches the
    context and draws without it.

    It learns that the context is up from the context itself: it is the context's renderer, whose
    newOpenGLContextCreated JUCE calls on the render thread once the context works. Its other
    renderer calls do nothing, so the context paints the component as it would without a renderer.

    Threading: construction, start, stop and the report on the message thread; the renderer calls
    on the context's render thread.
*/
class QRVOpenGLStartWatch : private juce::OpenGLRenderer,
                            private juce::Timer
{
public:
    /** How long a context may take to come up while its component shows (as the message thread
        sees it: a late tick counts for two at most). */
    static constexpr int limitMilliseconds = 500;

    /** Becomes the context's renderer; the context must not be attached yet. onDidNotStart is
        called on the message thread when a watched context has not come up in time. */
    QRVOpenGLStartWatch (juce::OpenGLContext& context, juce::Component& target, std::function<void()> onDidNotStart);

    /** Leaves the context without a renderer; the context must be detached by then. */
    ~QRVOpenGLStartWatch() override;

    /** Starts watching a context that has just been attached. */
    void start();

    /** Stops watching (the context is being detached). */
    void stop();

    /** True once the context attached last has come up. */
    bool hasStarted() const noexcept { return started.load(); }

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override {}
    void openGLContextClosing() override {}
    void timerCallback() override;

    juce::OpenGLContext& context;
    juce::Component& target;
    std::function<void()> onDidNotStart;
    std::atomic<bool> started { false };
    double shownMilliseconds = 0.0, lastTick = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVOpenGLStartWatch)
};
