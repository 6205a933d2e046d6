#pragma once

#include <juce_core/juce_core.h>

/**
    The product's automatable parameters in host order: 0 Depth, 1 Tone, 2 Mix.

    Each id joins the compressor node's instance name, an underscore and the parameter's name.
    Processor and controls address parameters by their index here; an index beyond the end reads as
    an empty string.
*/
extern const juce::StringArray ProductParameterIds;
