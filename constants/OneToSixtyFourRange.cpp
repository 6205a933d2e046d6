#include "constants/OneToSixtyFourRange.h"

// The interval 0.0f means no snapping to steps. The skew below 1 gives low values more of the
// travel: p = 0.5 maps to about 7.25, not to the midpoint 32.5.
const juce::NormalisableRange<float> OneToSixtyFourRange { 1.0f, 64.0f, 0.0f, 0.3f, false };
