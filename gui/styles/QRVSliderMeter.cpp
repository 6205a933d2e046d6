/*
 * Turns the output peaks of the knob's node into two falling bars with fading clip marks. A frame
 * enters at vBlankCallback: _readPeaks fetches the scale's floor and two linear values, _follow
 * converts them and moves the channel states on by the elapsed time, and comparing _shown before
 * and after decides whether to repaint. paint then draws from the stored states through _barFor.
 * floorDb is shared by all these steps, so it has to be up to date before levels are clamped to it
 * or scaled against it.
 */
#include "gui/styles/QRVSliderMeter.h"

#include <cmath>

#include "constants/MeterIds.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "graph/QRVProcessorNodeBase.h"
#include "gui/controls/QRVParameterKnob.h"
#include "gui/controls/QRVKnobLayerBase.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "theme/ThemePalette.h"

namespace
{
    /** The names of the two peaks, made once so that a frame never touches the string pool. */
    const juce::Identifier& leftLevelId()
    {
        // Built on the first call and kept until the program exits, so the returned reference
        // stays valid between frames.
        static const juce::Identifier id (MeterIds::OUTPUT_AMP_LEFT);
        return id;
    }

    const juce::Identifier& rightLevelId()
    {
        static const juce::Identifier id (MeterIds::OUTPUT_AMP_RIGHT);
        return id;
    }

    /** A linear peak in dB, never below the floor; silence (and anything not above 0) is the floor. */
    float toDb (float linear, float floorDb) noexcept
    {
        // Written as a negated test so that NaN also ends at the floor; a plain linear <= 0 would
        // let it through to the logarithm.
        if (! (linear > 0.0f))
            return floorDb;

        // With a floor of -72, a peak of 0.5 gives about -6.02 dB, while 0.0001 would be -80 dB
        // and is raised to -72.
        return juce::jmax (floorDb, 20.0f * std::log10 (linear));
    }

    /** The shown value after one frame: it jumps up to a higher reading, else falls by the rate. */
    float follow (float shown, float reading, float fallDbPerSecond, double seconds) noexcept
    {
        return reading >= shown ? reading : shown - fallDbPerSecond * (float) seconds;
    }

    juce::uint8 alphaByte (float alpha) noexcept
    {
        // Both ends are cut off before rounding, so the cast to a byte cannot wrap. In between,
        // 0.5 becomes 127.5 and rounds to 128.
        if (alpha <= 0.0f)
            return 0;

        if (alpha >= 1.0f)
            return 0xff;

        return (juce::uint8) juce::roundToInt (alpha * 255.0f);
    }
}

QRVSliderMeter::QRVSliderMeter (QRVKnobLayerBase& owner)
    : QRVComponent (owner.getProcessorInterface()), ownerLayer (owner), clock (&juce::Time::getMillisecondCounterHiRes)
{
    // The meter covers part of a slider, so neither it nor a child may take the mouse; clicks go
    // to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
    setCallVBlankCallback (true);
    _resetToFloor();
    // Starts the first interval at construction instead of at the clock's zero.
    lastTimeMs = clock();
}

QRVSliderMeter::~QRVSliderMeter() = default;

void QRVSliderMeter::setBarAreas (juce::Rectangle<float> leftArea, juce::Rectangle<float> rightArea)
{
    channels[0].barArea = leftArea;
    channels[1].barArea = rightArea;
    // Needed here because _shown does not include the areas, so the per-frame comparison would not
    // notice that they moved.
    repaint();
}

juce::Rectangle<float> QRVSliderMeter::getBarArea (Channel channel) const noexcept
{
    return channels[(int) channel].barArea;
}

void QRVSliderMeter::setClock (QRVFrameThrottle::Clock newClock) noexcept
{
    clock = newClock != nullptr ? newClock : &juce::Time::getMillisecondCounterHiRes;
    // Times from two clocks may have different origins, so the old reading must not be subtracted
    // from the new clock's.
    lastTimeMs = clock();
}

float QRVSliderMeter::getLevelDb (Channel channel) const noexcept { return channels[(int) channel].levelDb; }
float QRVSliderMeter::getPeakDb (Channel channel) const noexcept { return channels[(int) channel].peakDb; }
float QRVSliderMeter::getClipMarkAlpha (Channel channel) const noexcept
{
    // An age of 0 gives 1, half of clipFadeMs gives 0.5, and the resting age of clipFadeMs gives
    // exactly 0, which paint skips.
    return juce::jlimit (0.0f, 1.0f, (float) (1.0 - channels[(int) channel].clipAgeMs / clipFadeMs));
}

//==================================================================================================
void QRVSliderMeter::vBlankCallback()
{
    if (! isShowing())
    {
        // lastTimeMs stays as it was, so the first frame after a pause measures a long interval.
        // That does no harm: the bars already rest at the floor, _follow clamps them there, and
        // the clip ages are at their limit.
        _resetToFloor();
        return;
    }

    // Only a frame that changes what the meter shows repaints it: at rest (silence at the floor,
    // a steady level, no clip mark) it costs nothing per frame.
    const auto shownBefore = _shown();
    float left = 0.0f, right = 0.0f;

    // _readPeaks may change floorDb, so the snapshot has to be taken before it; otherwise a new
    // floor would go unnoticed. When it fails, the reset uses whichever floor is then current.
    if (_readPeaks (left, right))
        _follow (left, right);
    else
        _resetToFloor(); // nothing to measure: the bars rest at the floor

    if (_shown() != shownBefore)
        repaint();
}

void QRVSliderMeter::_follow (float left, float right) noexcept
{
    const float readings[2] { toDb (left, floorDb), toDb (right, floorDb) };

    const auto now = clock();
    // A clock that went backwards must not lift the bars or bring a clip mark back.
    const auto seconds = juce::jmax (0.0, (now - lastTimeMs) / 1000.0);
    lastTimeMs = now;

    for (int i = 0; i < 2; ++i)
    {
        auto& channel = channels[i];
        // Tests the raw reading, because the stored level is capped at topDb and could never
        // exceed it. A peak of 1.0 is exactly 0 dB and leaves no mark; 1.1 is about 0.83 dB and
        // restarts it. The cap on the age keeps a faded mark at rest.
        channel.clipAgeMs = readings[i] > topDb ? 0.0 : juce::jmin (clipFadeMs, channel.clipAgeMs + seconds * 1000.0);
        // From 0 dB, one frame of 1/60 s in silence takes the level to -1.5 dB and the peak to
        // -0.7 dB, so the peak bar stays the longer one.
        channel.levelDb = follow (channel.levelDb, readings[i], levelFallDbPerSecond, seconds);
        channel.peakDb = follow (channel.peakDb, readings[i], peakFallDbPerSecond, seconds);

        for (auto* value : { &channel.levelDb, &channel.peakDb })
        {
            *value = juce::jmin (*value, topDb);

            // Catches a fall that overshoots after a long interval, and values left below a floor
            // that has just risen.
            if (*value < floorDb)
                *value = floorDb;
        }
    }
}

std::array<float, 7> QRVSliderMeter::_shown() const noexcept
{
    // The floor belongs here because a new one rescales the bars even when the levels in dB stay
    // the same.
    return { floorDb,
             channels[0].levelDb,
             channels[0].peakDb,
             getClipMarkAlpha (Channel::left),
             channels[1].levelDb,
             channels[1].peakDb,
             getClipMarkAlpha (Channel::right) };
}

void QRVSliderMeter::paint (juce::Graphics& g)
{
    // A scale without height (floor at or above the top) has nothing to show.
    if (! (std::isfinite (floorDb) && floorDb < topDb))
        return;

    const auto& left = channels[0];
    const auto& right = channels[1];

    if (left.peakDb >= left.levelDb || right.peakDb >= right.levelDb)
    {
        // The faint peak bars go down first so that the level bars, in the same colour, lie on top
        // of them.
        g.setColour (ThemePalette::P3.withAlpha ((juce::uint8) 0x99));
        g.fillRect (_barFor (left.peakDb, left.barArea));
        g.fillRect (_barFor (right.peakDb, right.barArea));
    }

    g.setColour (ThemePalette::P3);
    g.fillRect (_barFor (left.levelDb, left.barArea));
    g.fillRect (_barFor (right.levelDb, right.barArea));

    for (auto c : { Channel::left, Channel::right })
    {
        const auto alpha = getClipMarkAlpha (c);

        if (alpha <= 0.0f)
            continue;

        // The mark is 2 pixels thick at the end the bar grows towards: the right edge when
        // horizontal, the top edge when vertical.
        const auto area = getBarArea (c);
        g.setColour (ThemePalette::P13.withAlpha (alphaByte (alpha)));
        g.fillRect (horizontal ? juce::Rectangle<float> (area.getRight() - 2.0f, area.getY(), 2.0f, area.getHeight())
                               : juce::Rectangle<float> (area.getX(), area.getY(), area.getWidth(), 2.0f));
    }
}

// A square meter counts as vertical. _barFor and the clip marks both read this flag, so they turn
// together.
void QRVSliderMeter::resized() { horizontal = getWidth() > getHeight(); }

//==================================================================================================
bool QRVSliderMeter::_readPeaks (float& left, float& right)
{
    auto* knob = ownerLayer.getOwnerKnob();
    auto* parameter = knob != nullptr && knob->isBoundToParameter() ? knob->getBoundParameter() : nullptr;
    auto* services = getProcessorInterface();
    auto* graph = services != nullptr ? services->getAudioGraphManager() : nullptr;

    if (parameter == nullptr || graph == nullptr)
        return false;

    const auto& range = parameter->getActiveMapping().range;
    // Set before the node lookup, so a missing node still leaves the floor of the current mapping
    // for the reset that follows.
    floorDb = (float) range.start - (float) range.end;

    auto* node = graph->getProcessorNode ((juce::uint32) parameter->getDefinition().nodeId);

    if (node == nullptr)
        return false;

    left = node->getOutputValue (leftLevelId());
    right = node->getOutputValue (rightLevelId());
    return true;
}

void QRVSliderMeter::_resetToFloor() noexcept
{
    for (auto& channel : channels)
    {
        channel.levelDb = floorDb;
        channel.peakDb = floorDb;
        channel.clipAgeMs = clipFadeMs;
    }
}

juce::Rectangle<float> QRVSliderMeter::_barFor (float valueDb, juce::Rectangle<float> area) const noexcept
{
    // Divides by the scale's height, so callers must first make sure that the floor is below
    // topDb, as paint does.
    const auto f = juce::jlimit (0.0f, 1.0f, (valueDb - floorDb) / (topDb - floorDb));

    if (horizontal)
        return { area.getX(), area.getY(), juce::jmax (0.0f, f * area.getWidth()), area.getHeight() };

    // The y axis points down, so the top edge moves while the bottom stays put. For an area at y 2
    // with height 152, -36 dB on a -72 floor gives a bar from 78 to 154.
    return { area.getX(), area.getY() + area.getHeight() * (1.0f - f), area.getWidth(), area.getHeight() * f };
}
