#pragma once

class QRVProcessorInterface;

/**
    Mix-in for every framework object that reaches the processor's services. It holds a non-owning
    pointer: no such object may outlive the processor that created it.
*/
class QRVProcessorAccess
{
public:
    explicit QRVProcessorAccess (QRVProcessorInterface* processorInterface) noexcept : processor (processorInterface) {}

    QRVProcessorInterface* getProcessorInterface() const noexcept { return processor; }

protected:
    QRVProcessorInterface* processor = nullptr;
};
