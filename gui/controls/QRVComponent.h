#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "gui/controls/QRVFrameThrottle.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

class QRVComponentShadow;

/**
    Base of every view, control and style layer of the framework.

    It joins a component with the processor's services (QRVProcessorAccess) and a place on the
    message bus (QRVMessageListener: subclasses set a handler or override handleMessage, subscribe
    to the names they want, and are unsubscribed when destroyed). On top it gives each component:
    - a drop shadow of its own, a sibling placed behind it that paints nothing until an owner
      switches it on;
    - an optional per-frame hook, vBlankCallback(), run on the display's vertical blanks thinned
      out to the editor frame rate of the global settings (FRAME_RATE_INDEX: 15, 30 or 60 frames
      per second), read again on every blank so that a new rate applies at once;
    - a dimmed look while it or an ancestor is disabled (alpha 0.75);
    - its place in the plug-in editor in logical, unscaled units (getBoundsInEditor()).

    Threads: message thread only.
*/
class QRVComponent : public juce::Component,
                     public QRVProcessorAccess,
                     public QRVMessageListener
{
public:
    /** A component on the processor's services, with its shadow made and bound to it. The
        per-frame hook is off. */
    explicit QRVComponent (QRVProcessorInterface* processorInterface);

    /** Stops the per-frame hook first, so that it never runs on a half-destroyed object, then
        deletes the shadow; the bus subscriptions go with the listener base. */
    ~QRVComponent() override;

    //==============================================================================================
    /** Switches the per-frame hook on or off; setting the state it already has does nothing. While
        on, vBlankCallback() runs on the blanks of the display that shows the component, at most at
        the editor frame rate; while the component is not on screen no blanks arrive. */
    void setCallVBlankCallback (bool shouldCall);

    /** Whether the per-frame hook is on. */
    bool isCallingVBlankCallback() const noexcept { return callVBlankCallback; }

    /** The per-frame hook; empty here. Components that animate or poll audio-thread values
        override it and decide themselves whether to repaint. */
    virtual void vBlankCallback() {}

    /** Replaces the clock that times the per-frame hook (milliseconds; null restores JUCE's
        high-resolution counter). For tests. */
    void setFrameClock (QRVFrameThrottle::Clock clock) noexcept { frameThrottle.setClock (clock); }

    //==============================================================================================
    /** The component's position relative to the top-left corner of the plug-in editor (the nearest
        juce::AudioProcessorEditor above it), in logical units, with its own width and height: at
        any editor scale a component laid out at (50, 81) with size 300 x 300 gives
        (50, 81, 300, 300). Outside an editor: an empty rectangle at (0, 0). */
    juce::Rectangle<float> getBoundsInEditor() const;

    /** The shadow this component owns, bound to it at construction; never null. */
    QRVComponentShadow* getShadow() const noexcept { return shadow.get(); }

    //==============================================================================================
    /** Dims the component to alpha 0.75 while it or an ancestor is disabled and restores alpha 1.0
        otherwise, replacing any alpha set by other code. */
    void enablementChanged() override;

private:
    void _handleVerticalBlank();

    std::unique_ptr<QRVComponentShadow> shadow;
    std::unique_ptr<juce::VBlankAttachment> vBlankAttachment;
    bool callVBlankCallback = false;
    QRVFrameThrottle frameThrottle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVComponent)
};
