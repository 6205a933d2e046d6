/*
 * Adds JUCE's basic formats and then the two scrambled ones, which the manager owns and later
 * deletes.
 */
#include "QRVProductAudioFormats.h"

#include "QRVCorvaneMP3Format.h"
#include "QRVCorvaneWavFormat.h"

void registerProductAudioFormats (juce::AudioFormatManager& formatManager)
{
    formatManager.registerBasicFormats();
    formatManager.registerFormat (new QRVCorvaneWavFormat(), false);
    formatManager.registerFormat (new QRVCorvaneMP3Format(), false);
}
