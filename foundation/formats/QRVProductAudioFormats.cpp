/*
 * Fills a format manager with plain and scrambled formats; call it once per manager, since a
 * second call adds them all again.
 */
#include "foundation/formats/QRVProductAudioFormats.h"

#include "foundation/formats/QRVCorvaneMP3Format.h"
#include "foundation/formats/QRVCorvaneWavFormat.h"

void registerProductAudioFormats (juce::AudioFormatManager& formatManager)
{
    formatManager.registerBasicFormats();
    formatManager.registerFormat (new QRVCorvaneWavFormat(), false);
    formatManager.registerFormat (new QRVCorvaneMP3Format(), false);
}
