#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "gui/controls/QRVComponent.h"
#include "gui/controls/QRVFrameThrottle.h"

class QRVKnobLayerBase;

/**
    The two-channel output level meter inside the track of the meter slider looks.

    Once per display frame it reads the left and right output peaks that the processing node of the
    owner knob's parameter publishes (linear values written by the audio thread), turns them into
    decibels and shows them as two bars: a level bar that falls at 90 dB per second, a fainter peak
    bar behind it that falls at 42 dB per second (both rise at once), and a red clip mark at a bar's
    end that fades out over clipFadeMs after its level last went above the top of the scale (0 dB).
    All three follow the time the meter's clock measures between frames, so they keep their pace
    at any frame rate, and painting only shows them: a repaint for any other reason changes
    nothing.

    The scale runs from a floor to 0 dB. The floor is the start minus the end of the parameter's
    active mapping (a mapping from -60 to +12 gives -72), read again every frame. A mapping whose
    floor does not lie below the top (start equal to end, for example) gives no scale: no bars are
    drawn. A knob without a parameter, or whose parameter's node is not a processing node, shows
    no bars either.

    While the meter is not showing, its bars and clip marks drop back to the floor and off, so a
    meter that shows again starts from silence.

    Threads: message thread only. The two peaks are read without a lock; a torn or stale value only
    affects one frame.
*/
class QRVSliderMeter : public QRVComponent
{
public:
    /** The two meter channels. */
    enum class Channel
    {
        left = 0,
        right = 1
    };

    /** The rate at which the level bar falls, in dB per second. */
    static constexpr float levelFallDbPerSecond = 90.0f;
    /** The rate at which the peak bar falls, in dB per second. */
    static constexpr float peakFallDbPerSecond = 42.0f;
    /** The top of the scale and the clip threshold, in dB. */
    static constexpr float topDb = 0.0f;
    /** The floor of a new meter, in dB, until the first frame reads the mapping. */
    static constexpr float initialFloorDb = -72.0f;
    /** How long a clip mark takes to fade out, in milliseconds: fifty frames at 60 per second. */
    static constexpr double clipFadeMs = 50.0 * 1000.0 / 60.0;

    /** A meter for the knob of the given layer (not owned), on the layer's processor services.
        The per-frame hook is switched on; bars start at the floor, clip marks off. */
    explicit QRVSliderMeter (QRVKnobLayerBase& ownerLayer);

    ~QRVSliderMeter() override;

    /** Places the two bars, in the meter's own coordinates (pixels). Empty until set. */
    void setBarAreas (juce::Rectangle<float> leftArea, juce::Rectangle<float> rightArea);

    juce::Rectangle<float> getBarArea (Channel channel) const noexcept;

    /** Replaces the clock that times the bars' fall and the clip marks' fade (milliseconds; null
        restores JUCE's high-resolution counter). The next frame measures its interval from the
        present time of the new clock. For tests. */
    void setClock (QRVFrameThrottle::Clock newClock) noexcept;

    //==============================================================================================
    /** The level shown, in dB. */
    float getLevelDb (Channel channel) const noexcept;
    /** The peak shown, in dB. */
    float getPeakDb (Channel channel) const noexcept;
    /** The opacity of the channel's clip mark, 0 (none) to 1: it falls linearly from 1 to 0 over
        clipFadeMs from the frame whose level went above topDb. */
    float getClipMarkAlpha (Channel channel) const noexcept;
    /** The floor of the scale in dB. */
    float getFloorDb() const noexcept { return floorDb; }
    /** True when the bars grow left to right, false when they grow bottom to top. */
    bool isHorizontal() const noexcept { return horizontal; }

    //==============================================================================================
    /** Reads the node's peaks, moves the bars and the clip marks on by the time since the last
        frame and repaints when that changed what the meter shows; while the meter is not showing
        it only resets them. */
    void vBlankCallback() override;

    void paint (juce::Graphics& g) override;

    /** Bars are horizontal when the meter is wider than it is high. */
    void resized() override;

private:
    struct ChannelState
    {
        float levelDb = initialFloorDb;
        float peakDb = initialFloorDb;
        double clipAgeMs = clipFadeMs; // since the level last went above topDb, at most clipFadeMs
        juce::Rectangle<float> barArea;
    };

    /** Whether the knob's parameter and node can be read; gives the node's two peaks if so. */
    bool _readPeaks (float& left, float& right);
    /** Moves the bars and the clip marks on by the time since the last frame, to these peaks. */
    void _follow (float left, float right) noexcept;
    /** What paint draws from: the floor and each channel's level, peak and clip mark opacity. */
    std::array<float, 7> _shown() const noexcept;
    void _resetToFloor() noexcept;
    juce::Rectangle<float> _barFor (float valueDb, juce::Rectangle<float> area) const noexcept;

    QRVKnobLayerBase& ownerLayer;
    ChannelState channels[2];
    float floorDb = initialFloorDb;
    bool horizontal = true;
    QRVFrameThrottle::Clock clock;
    double lastTimeMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVSliderMeter)
};
