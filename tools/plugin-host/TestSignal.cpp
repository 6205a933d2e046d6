/*
 * Makes the test host's stereo audio in memory, or loads and saves it as files. Generated samples
 * depend only on the sample rate and length. Loading and saving report failure through the return
 * value and fill the error text, which success leaves untouched.
 */
#include "TestSignal.h"

namespace TestSignal
{
    juce::AudioBuffer<float> generate (double sampleRate, int numSamples)
    {
        juce::AudioBuffer<float> audio (2, numSamples);
        // The fixed seed repeats the noise on every run; both channels draw from this one sequence
        // in turn, so their noise differs.
        juce::Random random (0x7a5e);
        const double frequencies[] = { 440.0, 660.0 };
        // For 48000 samples the burst covers 19200 up to, but not including, 28800. Sine and noise
        // together peak below 0.9, short of clipping.
        const auto burstStart = numSamples * 2 / 5, burstEnd = numSamples * 3 / 5;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* samples = audio.getWritePointer (ch);
            const auto step = juce::MathConstants<double>::twoPi * frequencies[ch] / sampleRate;

            for (int i = 0; i < numSamples; ++i)
            {
                auto value = 0.5 * std::sin (step * i);

                if (i >= burstStart && i < burstEnd)
                    value += 0.4 * (random.nextDouble() * 2.0 - 1.0);

                samples[i] = (float) value;
            }
        }

        return audio;
    }

    std::optional<juce::AudioBuffer<float>> read (const juce::File& file, double& sampleRate, juce::String& error)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr)
        {
            error = "cannot read audio file " + file.getFullPathName();
            return {};
        }

        // Written as a negation so that NaN is rejected too.
        if (! (reader->sampleRate > 0.0))
        {
            error = "audio file has no valid sample rate: " + file.getFullPathName();
            return {};
        }

        // The upper bound lets the length fit the int that the buffer needs.
        if (reader->lengthInSamples <= 0 || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        {
            error = "audio file is empty or too long: " + file.getFullPathName();
            return {};
        }

        const auto length = (int) reader->lengthInSamples;
        juce::AudioBuffer<float> audio (2, length);
        // A mono file fills only the left channel here; the copy below supplies the right.
        reader->read (&audio, 0, length, 0, true, reader->numChannels > 1);

        if (reader->numChannels == 1)
            audio.copyFrom (1, 0, audio, 0, 0, length);

        // Set only on success, so a failed read leaves the caller's rate as it was.
        sampleRate = reader->sampleRate;
        return audio;
    }

    bool write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error)
    {
        // JUCE opens an existing file for appending, so old content must go first.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer;

        if (stream != nullptr)
            writer.reset (
                juce::WavAudioFormat()
                    .createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

        if (writer == nullptr)
        {
            error = "cannot write audio file " + file.getFullPathName();
            return false;
        }

        // Released only once a writer exists; until then a failure still frees the stream here.
        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = "writing failed: " + file.getFullPathName();
            return false;
        }

        return true;
    }
}
