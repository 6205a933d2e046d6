/*
 * A test node that writes a short text into a list for each hook that runs, so a test can compare
 * the order of calls with what it expects. Blocks enter through processBlock, which hands them to
 * the base class's block protocol. takeCalls returns the list and empties it, so consecutive
 * checks see only new calls.
 */
#pragma once

#include "graph/QRVProcessorNodeBase.h"

#include <string>
#include <vector>

/** A processing node that only records which hooks its blocks and callers run, in order. */
class CountingNode : public QRVProcessorNodeBase
{
public:
    explicit CountingNode (QRVProcessorInterface* processorInterface)
        : QRVProcessorNodeBase (BusesProperties()
                                    .withInput ("Inputs", juce::AudioChannelSet::discreteChannels (2), true)
                                    .withOutput ("Outputs", juce::AudioChannelSet::discreteChannels (2), true),
                                processorInterface,
                                "CountingNode_Main",
                                3,
                                3)
    {
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        /* The base class does the real preparation first; prepared is set only once that has
           returned. */
        QRVProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
        prepared = true;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const juce::ScopedLock sl (getCallbackLock());
        runBlockProtocol (buffer);
    }

    using QRVProcessorNodeBase::processBlock;

    /* The hooks from here on don't call the base class, so its own versions don't run for this
       node. */
    void prepareStateForSave() override { calls.push_back ("save"); }
    void stateLoadFinished (bool) override { calls.push_back ("loadFinished"); }
    void pushParametersToDSP() override { calls.push_back ("push"); }
    void playbackStopped() override { calls.push_back ("stopped"); }
    void handleReset (bool jumped) override { calls.push_back (jumped ? "reset(jumped)" : "reset"); }
    void snapParameterValues() override { calls.push_back ("snap"); }
    void advanceParameterValues (juce::AudioBuffer<float>& b) override
    {
        /* The sample count is part of the entry: a 64-sample buffer gives "advance 64", which
           shows how a block was divided. */
        calls.push_back ("advance " + std::to_string (b.getNumSamples()));
    }
    void readParameterValues() override { calls.push_back ("read"); }
    /* Records the same text as readParameterValues, so the list doesn't tell the two apart. */
    void readParameterValuesAlt() override { calls.push_back ("read"); }
    void loadDefaultState() override { calls.push_back ("default"); }
    void firstPrepare() override
    {
        calls.push_back ("firstPrepare");
        firstPrepareDone = true;
    }

    /** The calls recorded so far; clears the record. */
    std::vector<std::string> takeCalls()
    {
        auto result = std::move (calls);
        /* A moved-from vector has no specified content, so it is cleared to be surely empty. No
           lock is taken here; call this while no block is running. */
        calls.clear();
        return result;
    }

    std::vector<std::string> calls;
};
