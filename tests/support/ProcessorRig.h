#pragma once

#include "tests/support/ProcessorHarness.h"
#include "tests/support/SpyProcessorNode.h"

/** A product processor with a spy node in its graph, driven the way a format wrapper drives it. */
struct ProcessorRig
{
    ProcessorRig()
        : processor (createTarvexProcessor()),
          harness (*processor),
          spy (SpyProcessorNode::addTo (getGraph (*processor)))
    {
    }

    QRVAudioGraphManager& graph() { return getGraph (*processor); }
    QRVGlobalProperties& properties() { return *processor->getGlobalProperties(); }

    /** The processor's suspended state, read under its callback lock as the wrapper reads it. */
    bool isSuspended()
    {
        const juce::ScopedLock sl (processor->getCallbackLock());
        return processor->isSuspended();
    }

    std::unique_ptr<TarvexAudioProcessor> processor;
    WrapperHarness harness;
    SpyProcessorNode& spy;
};
