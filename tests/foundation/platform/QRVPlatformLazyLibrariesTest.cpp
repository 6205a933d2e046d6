/*
 * Encodes a known signal or picture in memory, decodes it again and compares the result, so a
 * library function that was bound wrongly shows up as a failed or inaccurate round trip. The
 * helpers report failure through their return values instead of assertions, which lets the same
 * code serve the plain tests and the child process of the threaded test, where the exit code
 * carries the verdict. A separate parameterised test opens each library directly and prints the
 * reason if that fails.
 */
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include "foundation/formats/QRVProductAudioFormats.h"
#include "foundation/platform/QRVPlatformLazyLibraries.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

// The libraries opened on first use, through the product's own users of them (JUCE's FLAC, Ogg
// Vorbis and JPEG code in this executable calls the same stubs as the deliverables do).

using QRVPlatformLazyLibraries::Library;

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int numSamples = 4410;

    juce::AudioBuffer<float> sine()
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        // The second channel has twice the frequency of the first, 880 Hz against 440 Hz, so
        // swapped channels would not pass: over these whole cycles the relative error would be
        // about 1.41.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel,
                                  i,
                                  0.5f
                                      * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * (channel + 1) * i
                                                          / sampleRate));

        return buffer;
    }

    // The defaults stand for a failed round trip: a length of 0 is below numSamples and an error
    // of 1.0 is above both tolerances in use, so an early return of {} fails the caller's checks.
    struct RoundTrip
    {
        int length = 0;
        double relativeError = 1.0; // RMS of the difference over RMS of the signal
    };

    /** Writes the sine with the product's format for the extension and reads it back. */
    RoundTrip roundTrip (const char* extension)
    {
        juce::AudioFormatManager formats;
        registerProductAudioFormats (formats);

        auto* format = formats.findFormatForFileExtension (extension);

        if (format == nullptr)
            return {};

        const auto original = sine();
        juce::MemoryBlock encoded;

        {
            // The writer owns the stream once it has been created, and the inner scope destroys
            // both before the block is read: that is when the encoder finishes the file and the
            // block is trimmed to the bytes written. The depth of 24 bits matters for FLAC, since
            // a step of about 1.2e-7 fits its tolerance of 1.0e-6 while a 16-bit step of about
            // 3.1e-5 would not.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format->createWriterFor (new juce::MemoryOutputStream (encoded, false), sampleRate, 2, 24, {}, 0));

            if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (original, 0, numSamples))
                return {};
        }

        // The input stream refers to the encoded block without copying it, so the block has to
        // outlive the reader.
        std::unique_ptr<juce::AudioFormatReader> reader (
            format->createReaderFor (new juce::MemoryInputStream (encoded, false), true));

        if (reader == nullptr)
            return {};

        RoundTrip result;
        result.length = (int) reader->lengthInSamples;

        juce::AudioBuffer<float> decoded (2, result.length);
        reader->read (&decoded, 0, result.length, 0, true, true);

        double difference = 0.0, signal = 0.0;

        for (int channel = 0; channel < 2; ++channel)
        {
            // The decoded length may differ from the original's, so the comparison stops at the
            // shorter of the two; the caller checks the length separately.
            for (int i = 0; i < juce::jmin (numSamples, result.length); ++i)
            {
                const double expected = original.getSample (channel, i);
                difference += juce::square (decoded.getSample (channel, i) - expected);
                signal += juce::square (expected);
            }
        }

        // Dividing by the signal makes the figure independent of level: a decoder that returned
        // everything 10 per cent too quiet would give 0.1.
        result.relativeError = std::sqrt (difference / signal);
        return result;
    }

    /** Encodes a small picture as JPEG and decodes it; the colour of its middle pixel afterwards. */
    juce::Colour jpegRoundTrip()
    {
        juce::Image picture (juce::Image::RGB, 32, 32, true);
        picture.clear (picture.getBounds(), juce::Colour (200, 40, 90));

        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.95f);
        juce::MemoryOutputStream encoded;

        // A failure to encode or decode gives the default colour, whose components are all 0,
        // which closeTo rejects against the colour that was painted.
        if (! jpeg.writeImageToStream (picture, encoded))
            return {};

        juce::MemoryInputStream input (encoded.getData(), encoded.getDataSize(), false);
        const auto decoded = jpeg.decodeImage (input);
        return decoded.isValid() ? decoded.getPixelAt (16, 16) : juce::Colour();
    }

    // Allows for JPEG's loss with up to 4 steps in each component, so a red of 200 accepts 196 to
    // 204. Alpha is not compared.
    bool closeTo (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 4 && std::abs (a.getGreen() - b.getGreen()) <= 4
               && std::abs (a.getBlue() - b.getBlue()) <= 4;
    }

    // GoogleTest accepts only letters, digits and underscores in a parameterised test's name, so
    // the dots and other punctuation of a soname are removed: "libx.so.1" would become "libxso1".
    // The cast is needed because std::isalnum is undefined for negative char values.
    std::string nameOf (const ::testing::TestParamInfo<Library>& info)
    {
        std::string name (QRVPlatformLazyLibraries::getSoname (info.param));
        name.erase (
            std::remove_if (name.begin(), name.end(), [] (char c) { return ! std::isalnum ((unsigned char) c); }),
            name.end());
        return name;
    }

    class LazyLibraryTest : public ::testing::TestWithParam<Library>
    {};
}

TEST_P (LazyLibraryTest, OpensAndBindsEveryFunctionJuceCalls)
{
    std::string reason;
    EXPECT_TRUE (QRVPlatformLazyLibraries::open (GetParam(), &reason)) << reason;
    EXPECT_TRUE (QRVPlatformLazyLibraries::open (GetParam())) << "a second open finds everything bound";
}

// The suite takes its parameters from allLibraries, so a library added there is tested without a
// change here.
INSTANTIATE_TEST_SUITE_P (QRVPlatformLazyLibraries,
                          LazyLibraryTest,
                          ::testing::ValuesIn (QRVPlatformLazyLibraries::allLibraries),
                          nameOf);

TEST (QRVPlatformLazyLibraries, OpensOnFirstUseOnLinuxX64Only)
{
#if defined(__linux__) && defined(__x86_64__)
    EXPECT_TRUE (QRVPlatformLazyLibraries::opensOnFirstUse());
#else
    EXPECT_FALSE (QRVPlatformLazyLibraries::opensOnFirstUse());
#endif
}

TEST (QRVPlatformLazyLibraries, FlacAndOggVorbisFilesRoundTripThroughTheProductFormats)
{
    struct Case
    {
        const char* extension;
        double tolerance; // FLAC at 24 bits is exact; Ogg Vorbis at its lowest quality is lossy
    };

    for (const auto& c : { Case { ".flac", 1.0e-6 }, Case { ".ogg", 0.2 } })
    {
        SCOPED_TRACE (c.extension);
        const auto result = roundTrip (c.extension);
        // Extra samples at the end are accepted; a shortfall is not.
        EXPECT_GE (result.length, numSamples);
        EXPECT_LE (result.relativeError, c.tolerance);
    }
}

TEST (QRVPlatformLazyLibraries, JpegPicturesRoundTrip)
{
    EXPECT_TRUE (closeTo (jpegRoundTrip(), juce::Colour (200, 40, 90)));
}

// In a process of its own, so that every stub is still unbound: threads that make their first
// calls into FLAC, Ogg Vorbis and libjpeg at the same moment all get working functions.
TEST (QRVPlatformLazyLibraries, FirstCallsFromManyThreadsAtOnceAllWork)
{
    // The threadsafe style starts the executable afresh for the child instead of only forking, so
    // bindings made by earlier tests in this process are not inherited.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            constexpr int numThreads = 8;
            std::atomic<int> waiting { numThreads };
            std::atomic<int> failures { 0 };
            std::vector<std::thread> threads;

            for (int t = 0; t < numThreads; ++t)
            {
                // The index t is captured by value because the loop goes on changing it while the
                // threads run.
                threads.emplace_back ([&, t] {
                    waiting.fetch_sub (1);

                    // Each thread counts itself in and then spins until the last of the eight has
                    // arrived, so that the first calls overlap as closely as possible.
                    while (waiting.load() > 0)
                        std::this_thread::yield();

                    bool ok = true;

                    // Threads 0, 3 and 6 take FLAC, 1, 4 and 7 Ogg Vorbis, 2 and 5 JPEG, so each
                    // format has at least two threads competing for its first call.
                    switch (t % 3)
                    {
                        case 0: ok = roundTrip (".flac").relativeError <= 1.0e-6; break;
                        case 1: ok = roundTrip (".ogg").relativeError <= 0.2; break;
                        default: ok = closeTo (jpegRoundTrip(), juce::Colour (200, 40, 90)); break;
                    }

                    if (! ok)
                        failures.fetch_add (1);
                });
            }

            for (auto& thread : threads)
                thread.join();

            std::exit (failures.load() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode (0),
        "");
}
