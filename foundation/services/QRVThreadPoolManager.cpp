#include "foundation/services/QRVThreadPoolManager.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/platform/QRVPlatformInfo.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

QRVThreadPoolManager::QRVThreadPoolManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface), workerStarter (QRVJobPool::getStarter())
{
}

QRVThreadPoolManager::~QRVThreadPoolManager()
{
    stopTimer();

    if (shutting.load())
        shutDown();
    else
        stopAllJobs();

    processorGate->close();
    const auto waiting =
        shutting.load() ? QRVJobPool::Waiting::forJobsThatMustFinish : QRVJobPool::Waiting::forEveryJob;

    const juce::ScopedLock lifetime (poolLifetimeLock);

    for (int type = QRVThreadPoolType::numTypes; --type >= 0;)
    {
        auto* pool = pools[(size_t) type].exchange (nullptr);

        if (pool == nullptr)
            continue;

        // A job that still runs after stopAllJobs ignores shouldExit(). Give it one more period;
        // if it still runs, its thread is left to finish it: the thread owns the job, and the pool
        // shares its state with the thread.
        if (! pool->stop (stopTimeoutMs, waiting) && waiting == QRVJobPool::Waiting::forEveryJob)
            QRVLogStream::write (processor,
                                 QRVLogLevel::warn,
                                 "THREAD POOL " + juce::String (type)
                                     + " STILL RUNS A JOB THAT IGNORES ITS EXIT REQUEST; LEAVING IT RUNNING");

        delete pool;
    }

    const juce::ScopedLock sl (listLock);
    draining.clear();
}

QRVJobPool::FailureReport QRVThreadPoolManager::makeFailureReport() const
{
    // A worker may still report after the processor has gone (a job left running): through the
    // gate while it is open, with the processor's logger; after that to the log file alone.
    return [gate = processorGate, processorInterface = processor] (const juce::String& text) {
        if (const auto pass = QRVProcessorGate::enter (gate))
        {
            if (processorInterface != nullptr && processorInterface->getLogger() != nullptr)
            {
                QRVLogStream::write (processorInterface, QRVLogLevel::error, text);
                return;
            }
        }

        appendLogLine (formatLogLine (text, QRVLogLevel::error, std::nullopt, std::nullopt));
    };
}

int QRVThreadPoolManager::getThreadCountForCpus (int numCpus) noexcept
{
    return juce::jmax (1, juce::jmin (numCpus, 8));
}

void QRVThreadPoolManager::addJob (std::shared_ptr<QRVThreadPoolJobBase> job,
                                   juce::String startMessageId,
                                   juce::String endMessageId)
{
    if (job == nullptr)
        return;

    const juce::ScopedLock sl (listLock);

    jobList.add ({ job, endMessageId });

    if (startMessageId.isNotEmpty())
        QRVMessageManagerInterface::postTo (processor, startMessageId);

    auto type = job->getPoolType();

    if (! juce::isPositiveAndBelow (type, (int) QRVThreadPoolType::numTypes))
    {
        QRVLogStream::write (processor,
                             QRVLogLevel::warn,
                             "JOB " + job->getJobName() + " HAS UNKNOWN POOL TYPE " + juce::String (type)
                                 + "; RUNNING IT ON POOL 0");
        type = QRVThreadPoolType::primaryAction;
    }

    auto* pool = pools[(size_t) type].load();

    if (pool == nullptr)
    {
        pool = new QRVJobPool (getThreadCountForCpus (QRVPlatformInfo::getNumCpus()), makeFailureReport());
        pools[(size_t) type].store (pool);
    }

    // The timer first: the first timer of the process creates JUCE's timer thread, and creating a
    // thread must not overlap the job, whose first request loads the HTTP library.
    startTimer (100);

    // A job already held by a pool is not queued again; its second entry is reaped with the first.
    if (! isHeldByAnyPool (job.get()))
        pool->addJob (job);
}

void QRVThreadPoolManager::stopAllJobs() { removeAllJobs (QRVJobPool::Waiting::forEveryJob); }

void QRVThreadPoolManager::shutDown()
{
    shutting = true;
    processorGate->close();
    removeAllJobs (QRVJobPool::Waiting::forJobsThatMustFinish);
}

void QRVThreadPoolManager::removeAllJobs (QRVJobPool::Waiting waiting)
{
    {
        const juce::ScopedLock lifetime (poolLifetimeLock);

        for (auto& slot : pools)
            if (auto* pool = slot.load())
                pool->removeAllJobs (true, stopTimeoutMs, waiting);
    }

    const juce::ScopedLock sl (listLock);

    for (const auto& entry : jobList)
        if (isHeldByAnyPool (entry.job.get()))
            draining.push_back (entry.job);

    jobList.clear();
}

bool QRVThreadPoolManager::isJobQueued (std::shared_ptr<QRVThreadPoolJobBase> job)
{
    return isHeldByAnyPool (job.get());
}

bool QRVThreadPoolManager::isHeldByAnyPool (const QRVThreadPoolJobBase* job) const
{
    if (job == nullptr)
        return false;

    for (const auto& slot : pools)
        if (auto* pool = slot.load())
            if (pool->contains (job))
                return true;

    return false;
}

void QRVThreadPoolManager::timerCallback()
{
    const juce::ScopedLock sl (listLock);

    for (int i = jobList.size(); --i >= 0;)
    {
        if (i >= jobList.size())
            continue; // an end-message handler changed the list

        if (isHeldByAnyPool (jobList.getReference (i).job.get()))
            continue;

        const auto endMessageId = jobList.getReference (i).endMessageId;
        jobList.remove (i);

        if (endMessageId.isNotEmpty())
            QRVMessageManagerInterface::postTo (processor, endMessageId);
    }

    draining.erase (std::remove_if (draining.begin(),
                                    draining.end(),
                                    [this] (const auto& job) { return ! isHeldByAnyPool (job.get()); }),
                    draining.end());

    bool workPending = false;
    const juce::ScopedTryLock lifetime (poolLifetimeLock);

    for (auto& slot : pools)
    {
        auto* pool = slot.load();

        if (pool == nullptr)
            continue;

        if (pool->getNumJobs() == 0 && lifetime.isLocked())
        {
            slot.store (nullptr);
            delete pool;
        }
        else
        {
            workPending = true;
        }
    }

    if (jobList.isEmpty() && draining.empty() && ! workPending)
        stopTimer();
}

QRVJobPool* QRVThreadPoolManager::getPool (int poolType) const noexcept
{
    if (juce::isPositiveAndBelow (poolType, (int) QRVThreadPoolType::numTypes))
        return pools[(size_t) poolType].load();

    return nullptr;
}

int QRVThreadPoolManager::getNumListedJobs() const
{
    const juce::ScopedLock sl (listLock);
    return jobList.size();
}
