#pragma once

class QRVProcessorInterface;

/**
    Watches the steps by which processors are built and torn down.

    The processor reports each step of its construction and destruction (a manager created, the
    jobs stopped, a manager destroyed, ...) after the step is done, on the thread that builds or
    destroys it. Nothing in the plug-in installs an observer; diagnostics and tests do. Without an
    observer a step costs one atomic load.
*/
class QRVLifecycleObserver
{
public:
    virtual ~QRVLifecycleObserver() = default;

    /** Called after a step is done. The processor pointer identifies the instance only: it may be
        half built or half destroyed, so the observer must not call into it. */
    virtual void processorStepDone (const QRVProcessorInterface* processor, const char* step) = 0;

    /** Installs the observer for every processor of the library; nullptr removes it. The caller
        keeps ownership and removes the observer before deleting it. */
    static void setObserver (QRVLifecycleObserver* observer) noexcept;

    /** Reports a step to the installed observer, if there is one. */
    static void notifyStepDone (const QRVProcessorInterface* processor, const char* step);
};
