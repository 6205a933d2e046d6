/*
 * Checks stored editor scale factors, picks the nearest step that fits a display and rounds scaled
 * lengths, keeping no state between calls.
 */
#include "gui/editor/QRVEditorScale.h"

#include <cmath>

namespace QRVEditorScale
{
    bool isUsable (const juce::var& stored)
    {
        // The settings file stores the factor as text: junk reads as 0 and fails the range test.
        const auto factor = (double) stored;
        return std::isfinite (factor) && factor >= minimum && factor <= maximum;
    }

    double snapToUserArea (double requested,
                           std::optional<juce::Rectangle<int>> userArea,
                           int baseWidth,
                           int baseHeight)
    {
        const auto fits = [&] (double factor) {
            if (! userArea.has_value() || baseWidth <= 0 || baseHeight <= 0)
                return true;

            // Starting with the double 0.99 avoids integer division: a 1200 px wide area and a
            // 1000 px base give 1.188, which admits 1.1 but not 1.25.
            return factor <= 0.99 * userArea->getWidth() / baseWidth
                   && factor <= 0.99 * userArea->getHeight() / baseHeight;
        };

        std::optional<double> best;

        // The strict comparison keeps the earlier step on a tie: 1.375 gives 1.25, not 1.5.
        for (const auto step : steps)
            if (fits (step) && (! best.has_value() || std::abs (step - requested) < std::abs (*best - requested)))
                best = step;

        return best.value_or (steps.front());
    }

    int scaledLength (int length, double factor) { return juce::roundToIntAccurate (length * factor); }
}
