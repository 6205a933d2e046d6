/*
 * Sizes the dry copy during preparation, because setSize may allocate memory.
 */
#include "graph/dsp/QRVDryWet.h"

void QRVDryWet::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<1>::prepare (newSampleRate, newBlockSize);

    dryBuffer.setSize (2, (int) newBlockSize);
    dryBuffer.clear();
}
