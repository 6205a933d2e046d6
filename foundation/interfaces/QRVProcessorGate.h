#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>

/**
    Whether the processor a background job was made for still lives, shared between the processor
    and its jobs. A job that may outlive its processor (a request left running when the instance is
    destroyed) reaches the processor, its managers, the message bus and the log only through a
    Pass: while a pass that found the gate open exists, the processor is not torn down; once the
    processor has closed the gate, every later pass finds it closed and the job drops what it was
    going to deliver.

    Passes are short (a callback, a report, a log line): close() waits for the ones in progress, so
    nothing inside a pass may wait for the thread that destroys the processor.

    Once the process's end has begun (QRVProcessEnd) every gate counts as closed: a job that a
    host's exit overtakes, its instance still open, drops what it was going to deliver, as if its
    processor had gone. Nobody waits for the passes in progress then: nothing they reach is
    destroyed as the process ends.

    Threading: any thread. Passes nest on one thread.
*/
class QRVProcessorGate
{
public:
    /** Holds the gate while it lives; true when the processor could be reached then. */
    class Pass
    {
    public:
        explicit operator bool() const noexcept { return open; }

    private:
        friend class QRVProcessorGate;
        Pass (std::recursive_mutex& gateMutex, bool isOpen) : lock (gateMutex), open (isOpen) {}
        Pass() : open (true) {}

        std::unique_lock<std::recursive_mutex> lock;
        bool open;
    };

    /** An open gate. */
    QRVProcessorGate() = default;

    /** Enters the gate: the processor stays alive until the pass is gone, if the pass is open. */
    Pass enter();

    /** Waits for the passes in progress, then keeps every later one closed. Called by the processor
        as it starts to go, before any of its managers is deleted. */
    void close();

    /** Whether close() has not been called yet. Only a hint for a job about to start work: the
        answer may be out of date at once; a pass is what counts. */
    bool isOpen() const;

    /** A pass through the gate if there is one, else an open pass that guards nothing (a job made
        without a processor's gate, as tests make them, reaches its processor directly). */
    static Pass enter (const std::shared_ptr<QRVProcessorGate>& gate);

private:
    mutable std::recursive_mutex mutex;
    bool open = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorGate)
};
