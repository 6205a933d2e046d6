#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVComponent.h"
#include "parameters/QRVParameter.h"

/**
    A two-dimensional parameter control: a thumb whose horizontal position follows an X parameter
    and whose vertical position follows a Y parameter. A press away from the thumb jumps the values
    to the press point (when jump to click is on); a drag then moves them relative to where the
    press landed; a double-click restores both defaults; the wheel moves Y (or X without Y). An
    optional third parameter follows vertical drags made with command/ctrl held and the wheel over
    the thumb.

    Two geometries: rectangular (two independent linear axes over the X and Y ranges, which may
    reach beyond the parameters' own 0..1 so that the thumb never sits on the very edge) and joint
    (the unit square of the two values mapped onto a disc).

    Every write is its own host gesture (begin, set, end), and a write that would not change the
    value sends nothing. The pad draws only the thumb and an optional value badge, clipped to a
    background path a subclass may set.

    Threads: message thread only. Parameter changes made elsewhere arrive through
    QRVParameter::Listener on the message thread.
*/
class QRVXYPad : public QRVComponent,
                 public QRVParameter::Listener
{
public:
    /** The look of the default thumb. */
    enum class ThumbStyle
    {
        dot = 1,
        ring = 2,
        line = 3
    };

    explicit QRVXYPad (QRVProcessorInterface* processorInterface);
    ~QRVXYPad() override;

    /** Binds the X, Y and third parameters (each may be null), unbinding the previous ones, and
        moves the thumb to the values. The parameters must outlive the pad or be unbound first. */
    void setParameters (QRVParameter* x, QRVParameter* y, QRVParameter* third);

    //==============================================================================================
    /** Plain values shown across the width (min at the left); values outside pin to the edge. */
    void setXRange (float minimum, float maximum) noexcept { xRange = { minimum, maximum }; }
    /** Plain values shown across the height (min at the bottom). */
    void setYRange (float minimum, float maximum) noexcept { yRange = { minimum, maximum }; }
    /** Thumb size in pixels; takes effect at the next resized(). */
    void setThumbSize (float width, float height) noexcept
    {
        thumbBounds.setSize (juce::jmax (0.0f, width), juce::jmax (0.0f, height));
    }
    /** Width of the X value badge in pixels; 0 hides it. */
    void setReadoutWidth (float width) noexcept { readoutWidth = width; }
    /** Cursor shown over the thumb and while dragging; the normal cursor keeps the default. */
    void setThumbCursor (juce::MouseCursor newCursor) { thumbCursor = std::move (newCursor); }
    void setThumbStyle (ThumbStyle style) noexcept { thumbStyle = style; }
    void setJointMode (bool shouldBeJoint) noexcept { jointMode = shouldBeJoint; }
    void setJumpToClick (bool shouldJump) noexcept { jumpToClick = shouldJump; }
    void setWheelEnabled (bool shouldUseWheel) noexcept { wheelEnabled = shouldUseWheel; }
    void setThumbOnlyOnHover (bool onlyOnHover) noexcept { thumbOnlyOnHover = onlyOnHover; }

    /** The thumb rectangle in the pad's pixels. */
    juce::Rectangle<float> getThumbBounds() const noexcept { return thumbBounds; }
    /** The thumb's centre in the pad's pixels. */
    juce::Point<float> getThumbCentre() const noexcept { return thumbBounds.getCentre(); }
    bool isDragging() const noexcept { return dragging || modifierDrag; }

    //==============================================================================================
    /** Rectangular X axis: plain value to pixels, clamped to the range. */
    virtual float valueToX (float value);
    /** Rectangular Y axis: plain value to pixels, larger values higher up. */
    virtual float valueToY (float value);
    /** Pixels to a plain X value, clamped to the range and snapped to the X parameter's mapping. */
    virtual float xToValue (float x);
    /** Pixels to a plain Y value, clamped to the range and snapped to the Y parameter's mapping. */
    virtual float yToValue (float y);
    /** Joint mode: values in 0..1 to the point on the disc. */
    virtual juce::Point<float> valuesToPosition (float xValue, float yValue);
    /** Joint mode: a point (outside the disc: its rim) back to the values in 0..1; the present
        values when the pad is empty or the disc radius is below 1 pixel. */
    virtual juce::Point<float> positionToValues (float x, float y);
    virtual void paintValueReadout (juce::Graphics& g);
    virtual void paintThumb (juce::Graphics& g, bool mouseOverThumb, bool isDraggingThumb);

    //==============================================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void valueChanged (const juce::String& parameterID) override;

protected:
    /** Clip region of everything the pad draws; empty for none. */
    juce::Path backgroundPath;

    /** Recomputes the thumb position from the values and repaints. */
    void updateThumbPosition();

private:
    void setParameterFromValue (QRVParameter* parameter, float plainValue);
    void setParameterFromNormalised (QRVParameter* parameter, float normalisedValue);
    void writeIfChanged (QRVParameter* parameter, float normalisedValue);
    bool isOnThumb (juce::Point<float> position) const;
    void anchorDrag (const juce::MouseEvent& e);

    juce::Range<float> xRange { -0.05f, 1.05f };
    juce::Range<float> yRange { -0.05f, 1.05f };
    QRVParameter* xParameter = nullptr;
    QRVParameter* yParameter = nullptr;
    QRVParameter* thirdParameter = nullptr;
    bool jointMode = false;
    juce::Point<float> centre;
    float discRadius = 0.0f;
    float startX = 0.0f, startY = 0.0f, startThird = 0.0f;
    juce::Point<float> pressPosition;
    bool dragging = false;
    bool modifierDrag = false;
    bool wheelGesture = false;
    bool thumbOnlyOnHover = false;
    bool wheelEnabled = true;
    bool jumpToClick = true;
    juce::Rectangle<float> thumbBounds { 0.0f, 0.0f, 22.0f, 22.0f };
    float readoutWidth = 58.0f;
    ThumbStyle thumbStyle = ThumbStyle::dot;
    juce::MouseCursor thumbCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVXYPad)
};
