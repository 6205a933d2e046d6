#include "gui/editor/QRVOpenGLStartWatch.h"

namespace
{
    constexpr int watchTickMilliseconds = 50;
}

QRVOpenGLStartWatch::QRVOpenGLStartWatch (juce::OpenGLContext& c, juce::Component& t, std::function<void()> report)
    : context (c), target (t), onDidNotStart (std::move (report))
{
    context.setRenderer (this);
}

QRVOpenGLStartWatch::~QRVOpenGLStartWatch()
{
    stopTimer();
    context.setRenderer (nullptr);
}

void QRVOpenGLStartWatch::start()
{
    started = false;
    shownMilliseconds = 0.0;
    lastTick = juce::Time::getMillisecondCounterHiRes();
    startTimer (watchTickMilliseconds);
}

void QRVOpenGLStartWatch::stop() { stopTimer(); }

void QRVOpenGLStartWatch::newOpenGLContextCreated() { started = true; }

void QRVOpenGLStartWatch::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    // Only the time the component shows counts: a hidden or minimised editor has no context yet.
    // A tick that comes late (a busy machine keeps the message thread waiting, and the render
    // thread with it) counts for no more than two ticks, so that a slow start is not taken for none.
    if (target.isShowing())
        shownMilliseconds += juce::jmin (now - lastTick, 2.0 * watchTickMilliseconds);

    lastTick = now;

    if (started)
    {
        stopTimer();
        return;
    }

    if (shownMilliseconds >= limitMilliseconds)
    {
        stopTimer();

        if (onDidNotStart != nullptr)
            onDidNotStart();
    }
}
