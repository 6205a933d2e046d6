/*
 * The constructor and destructor call the processor through a stored reference, so the processor
 * must outlive this object.
 */
#include "foundation/interfaces/QRVScopedOutputSuspension.h"

#include "foundation/interfaces/QRVProcessorInterface.h"

QRVScopedOutputSuspension::QRVScopedOutputSuspension (QRVProcessorInterface& processorToHold)
    : processor (processorToHold)
{
    processor.fadeOutAndSuspend();
}

QRVScopedOutputSuspension::~QRVScopedOutputSuspension() { processor.fadeInAndResume(); }
