#pragma once

#include "foundation/formats/QRVScrambledAudioFormat.h"

#if ! JUCE_USE_MP3AUDIOFORMAT
#error "QRVCorvaneMP3Format reads through JUCE's MP3 reader: build with JUCE_USE_MP3AUDIOFORMAT=1"
#endif

/** The maker's scrambled MP3 files (compressed audio, ".cv_mp3"), read with JUCE's MP3
    reader once unscrambled.
*/
class QRVCorvaneMP3Format : public QRVScrambledAudioFormat
{
public:
    /** Named "Corvane Audio Mp3", with the extensions of OwnFormatExtensions::OwnMp3Extensions. */
    QRVCorvaneMP3Format();
    ~QRVCorvaneMP3Format() override;

    /** Empty: the rate is that of the MP3 data. */
    juce::Array<int> getPossibleSampleRates() override;

    /** Empty: MP3 data has no fixed bit depth. */
    juce::Array<int> getPossibleBitDepths() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCorvaneMP3Format)
};
