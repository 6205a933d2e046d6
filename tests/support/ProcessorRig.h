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

    /** Whether the processor's output is suspended (its fade-out ended and no fade-in came). */
    bool isSuspended() { return processor->isOutputSuspended(); }

    std::unique_ptr<TarvexAudioProcessor> processor;
    WrapperHarness harness;
    SpyProcessorNode& spy;
};
