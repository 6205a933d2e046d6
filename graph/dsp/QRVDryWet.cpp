#include "QRVDryWet.h"

void QRVDryWet::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<1>::prepare (newSampleRate, newBlockSize);

    dryBuffer.setSize (2, (int) newBlockSize);
    dryBuffer.clear();
}

float QRVDryWet::mixSample (float dry, float wet, float m) const noexcept
{
    if (m <= 0.0f)
        return dry;

    if (m >= 1.0f)
        return wet;

    if (mixLaw == 0)
        return dry * (1.0f - m) + wet * m;

    if (mixLaw == 1)
        return dry * (1.0f - m * m) + wet * (2.0f - m) * m;

    return wet;
}
