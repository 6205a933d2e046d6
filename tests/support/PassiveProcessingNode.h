#pragma once

#include "graph/QRVProcessorNodeBase.h"

/**
    A processing node whose block-protocol hooks do nothing: the base of the test and benchmark
    nodes that only pass, scale or count audio and never read parameters.
*/
class PassiveProcessingNode : public QRVProcessorNodeBase
{
public:
    using QRVProcessorNodeBase::QRVProcessorNodeBase;

    void prepareStateForSave() override {}
    void stateLoadFinished (bool) override {}
    void pushParametersToDSP() override {}
    void playbackStopped() override {}
    void handleReset (bool) override {}
    void snapParameterValues() override {}
    void advanceParameterValues (juce::AudioBuffer<float>&) override {}
    void readParameterValues() override {}
    void readParameterValuesAlt() override {}
    void loadDefaultState() override {}
    void firstPrepare() override { firstPrepareDone = true; }
};
