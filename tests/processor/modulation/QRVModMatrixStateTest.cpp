/*
 * Opens the modulation matrix for a series of parameters on one state object and checks what
 * listeners hear, which fields are reset and where the popup lands. The steps build on each other:
 * whether a parameter counts as new depends on the one left by the step before.
 */
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include "processor/modulation/QRVModMatrixState.h"
#include "tests/support/FakeProcessorInterface.h"

namespace
{
    class MatrixRecorder : public QRVModMatrixState::Listener
    {
    public:
        void matrixModulatorCleared() override { log.add ("cleared"); }
        void matrixStateChanged() override { log.add ("changed"); }

        juce::StringArray log;
    };

    using Rect = juce::Rectangle<float>;
}

TEST (QRVModMatrixState, OpeningForAParameterStoresItOnceAndSpansThePopupOverTheAnchor)
{
    FakeProcessorInterface processor;
    QRVModMatrixState state (&processor);
    MatrixRecorder recorder;
    state.addListener (&recorder);
    state.addListener (&recorder); // at most once in the list

    const Rect anchor (10.0f, 20.0f, 30.0f, 40.0f);
    // The lower edge is 60 - 40 = 20. The popup is expected to start there with a height of 0,
    // never a negative one.
    const Rect flipped (10.0f, 60.0f, 30.0f, -40.0f);
    // Only the horizontal span, 100 to 300, reaches the expected bounds; the vertical position and
    // height come from the anchor.
    const Rect popup (100.0f, 0.0f, 200.0f, 300.0f);

    struct Step
    {
        const char* description;
        int parameter;
        Rect anchor;
        int shownModulator; // set before the call; -1 leaves it as it is
        // Order counts: when both are heard, the modulator is cleared before the state change is
        // announced.
        juce::StringArray heard;
        int matrixParameter;
        Rect popupBounds;
    };

    const Step steps[] {
        { "first opening", 1, anchor, -1, { "changed" }, 1, { 100.0f, 20.0f, 200.0f, 40.0f } },
        { "same parameter, same non-empty anchor", 1, anchor, -1, {}, 1, { 100.0f, 20.0f, 200.0f, 40.0f } },
        { "same parameter, a modulator showing", 1, anchor, 4, { "cleared" }, 1, { 100.0f, 20.0f, 200.0f, 40.0f } },
        { "another parameter, anchor upside down", 2, flipped, -1, { "changed" }, 2, { 100.0f, 20.0f, 200.0f, 0.0f } },
        { "modulator showing, another parameter",
          0,
          anchor,
          3,
          { "cleared", "changed" },
          0,
          { 100.0f, 20.0f, 200.0f, 40.0f } },
        { "no parameter keeps a showing modulator",
          -1,
          anchor,
          5,
          { "changed" },
          -1,
          { 100.0f, 20.0f, 200.0f, 40.0f } },
    };

    for (const auto& step : steps)
    {
        recorder.log.clear();
        // Dirty values go in before the call, so a reset can be told from a field that was left
        // alone.
        state.modulatorPending = true;
        state.contents.add (1);
        state.contentLayout.fill (7.0);

        // Written straight to the field, so no listener hears of it before the call under test.
        if (step.shownModulator >= 0)
            state.matrixModulator = step.shownModulator;

        state.showForParameter (step.parameter, step.anchor, popup);

        EXPECT_EQ (recorder.log, step.heard) << step.description << ": " << recorder.log.joinIntoString (", ");
        EXPECT_EQ (state.matrixParameter, step.parameter) << step.description;
        EXPECT_EQ (state.popupBounds, step.popupBounds) << step.description << ": " << state.popupBounds.toString();
        // The pending flag falls for any real parameter, even in the second step, where nothing is
        // announced; only -1 keeps it.
        EXPECT_EQ (state.modulatorPending, step.parameter < 0) << step.description;
        EXPECT_EQ (state.matrixModulator, step.parameter < 0 ? step.shownModulator : -1) << step.description;

        // Contents and layout are reset just when a change is announced. Opening the same
        // parameter again keeps both, even if a modulator is cleared.
        const bool reopened = step.heard.contains ("changed");
        EXPECT_EQ (state.contents.isEmpty(), reopened) << step.description;
        EXPECT_EQ (state.contentLayout[0] == 0.0 && state.contentLayout[3] == 0.0, reopened) << step.description;
    }

    recorder.log.clear();
    state.removeListener (&recorder);
    // Parameter 7 differs from the stored -1, so a listener still in the list would have heard a
    // change.
    state.showForParameter (7, anchor, popup);
    EXPECT_TRUE (recorder.log.isEmpty());
}
