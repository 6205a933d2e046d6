#include "dsp/QRVDSPSmoother.h"

#include "dsp/QRVApproximatelyEqual.h"
#include "dsp/QRVHotPath.h"

#include <cmath>

bool QRVDSPSmoother::isApproximatelyEqual (float a, float b) noexcept
{
    // JUCE 7's SmoothedValue only skips exactly equal targets; a re-set target that differs
    // by rounding must not restart a ramp either.
    return QRVApproximatelyEqual::isEqual (a, b);
}

void QRVDSPSmoother::reset (int numSteps) noexcept
{
    linear.reset (numSteps);
    multiplicative.reset (numSteps);
}

QRV_HOT_PATH void QRVDSPSmoother::setTargetValue (float newValue) noexcept
{
    if (! std::isfinite (newValue))
        return;

    if (isMultiplicative)
        QRVApproximatelyEqual::setTarget (multiplicative, newValue);
    else
        QRVApproximatelyEqual::setTarget (linear, newValue);
}

void QRVDSPSmoother::setCurrentAndTargetValue (float newValue) noexcept
{
    if (! std::isfinite (newValue))
        return;

    if (isMultiplicative)
        multiplicative.setCurrentAndTargetValue (newValue);
    else
        linear.setCurrentAndTargetValue (newValue);
}

float QRVDSPSmoother::getNextValue() noexcept
{
    return isMultiplicative ? multiplicative.getNextValue() : linear.getNextValue();
}

void QRVDSPSmoother::fillNextValues (float* dest, int numValues) noexcept
{
    auto fill = [dest, numValues] (auto& smoother) {
        // A local copy stays in registers: the ramp's running sum does not go through memory
        // (which dest might alias) at every step.
        auto local = smoother;
        int i = 0;

        for (; i < numValues && local.isSmoothing(); ++i)
            dest[i] = local.getNextValue();

        // Once the ramp is over every further step gives the target.
        const auto target = local.getTargetValue();

        for (; i < numValues; ++i)
            dest[i] = target;

        smoother = local;
    };

    if (isMultiplicative)
        fill (multiplicative);
    else
        fill (linear);
}
