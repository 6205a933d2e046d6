#include "processor/formats/QRVProductAudioFormats.h"

#include "processor/formats/QRVCorvaneMP3Format.h"
#include "processor/formats/QRVCorvaneWavFormat.h"

void registerProductAudioFormats (juce::AudioFormatManager& formatManager)
{
    formatManager.registerBasicFormats();
    formatManager.registerFormat (new QRVCorvaneWavFormat(), false);
    formatManager.registerFormat (new QRVCorvaneMP3Format(), false);
}
