#pragma once

#include <juce_core/juce_core.h>
#include "foundation/interfaces/QRVThreadPoolType.h"

/**
    Base of every background job. Jobs are created with std::make_shared and handed to the thread-pool
    manager, which shares ownership until the job's runJob has returned for the last time.

    runJob must check shouldExit() often and return soon after it turns true: shutting a pool down
    interrupts running jobs that way and never kills a pool thread.
*/
class QRVThreadPoolJobBase : public juce::ThreadPoolJob
{
public:
    explicit QRVThreadPoolJobBase (const juce::String& name);

    /** The pool type (QRVThreadPoolType) this job runs on; fixed once the job is queued. */
    int getPoolType() const noexcept { return poolType; }

    /** Whether the job may be left running when its processor goes: it reaches the processor only
        through the processor's gate (QRVProcessorGate) and holds everything else it uses. The
        processor's shutdown waits for the other jobs. */
    bool canBeAbandoned() const noexcept { return abandonable; }

protected:
    /** 0 after construction; a derived job sets it in its constructor. */
    int poolType = QRVThreadPoolType::primaryAction;

    /** False after construction; a derived job that meets canBeAbandoned's terms sets it. */
    bool abandonable = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVThreadPoolJobBase)
};
