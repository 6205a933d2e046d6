#pragma once

#include <gtest/gtest.h>

#include "gui/controls/QRVXYPad.h"
#include "parameters/QRVParameter.h"
#include "tests/support/TestEnvironment.h"

/** Where a rectangular XY pad's thumb stands, for the tests that picture it. Message thread only. */
namespace XYPadThumb
{
    /** Runs the message loop until the pad's thumb stands where the X and Y parameters' values put
        it on the pad's axes, and fails the test when it does not within ten seconds. */
    inline void waitUntilAtTheValues (QRVXYPad& pad, QRVParameter& x, QRVParameter& y)
    {
        const auto plain = [] (QRVParameter& p) {
            return (float) p.getActiveMapping().range.convertFrom0to1 ((double) p.getValue());
        };
        const auto atTheValues = [&] {
            const juce::Point<float> expected (pad.valueToX (plain (x)), pad.valueToY (plain (y)));
            return pad.getThumbCentre().getDistanceFrom (expected) < 1.0e-3f;
        };

        if (! TestEnvironment::pumpMessagesUntil (atTheValues, 10000))
            ADD_FAILURE() << "the pad's thumb did not reach the values within 10 s: it stands at "
                          << pad.getThumbCentre().toString();
    }
}
