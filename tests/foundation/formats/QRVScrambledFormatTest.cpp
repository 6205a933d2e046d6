/*
 * Reads WAV and MP3 data whose bytes have been XORed with a single key byte, from the cipher
 * stream itself up to a format manager that chooses a format by file extension. Plain audio is
 * built in memory, passed through scrambled(), then wrapped in a stream or written to a temporary
 * folder and opened through the manager. The fixture makes that folder and registers the formats
 * before each of its tests, and deletes the folder afterwards. Damaged input must end in a null
 * reader, random input may open but must survive being read, and the remaining tests pin down
 * stream ownership and short reads.
 */
#include <gtest/gtest.h>

#include "foundation/formats/QRVCipherStreamInput.h"
#include "foundation/formats/QRVCorvaneMP3Format.h"
#include "foundation/formats/QRVCorvaneWavFormat.h"
#include "foundation/formats/QRVProductAudioFormats.h"
#include "tests/support/TestEnvironment.h"

namespace
{
    // XOR with a fixed byte undoes itself, so the bytes made here are the ones the cipher stream
    // turns back into the plain data. Works on a copy, so a test can still compare against the
    // plain block; an empty block comes back empty.
    juce::MemoryBlock scrambled (const juce::MemoryBlock& plain)
    {
        juce::MemoryBlock result (plain);

        for (size_t i = 0; i < result.getSize(); ++i)
            result[i] = (char) ((juce::uint8) result[i] ^ QRVCipherStreamInput::keyByte);

        return result;
    }

    /** A small stereo 16-bit WAV file with a distinct value in every sample. */
    juce::MemoryBlock makeWav (double sampleRate = 48000.0, int numSamples = 1000)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, std::sin ((float) i * 0.05f) * 0.8f);
            // As 37 and 2000 share no factor, the first 2000 values of i give different results,
            // all within -1000 to 999 and so inside full scale after the division. For i = 1 this
            // is (37 - 1000) / 1024, about -0.94. The left channel holds a sine instead, so
            // swapped channels would show.
            buffer.setSample (1, i, (float) ((i * 37) % 2000 - 1000) / 1024.0f);
        }

        // The inner scope ends the writer, and with it the output stream it owns, before the block
        // is returned. JUCE completes the WAV header and trims the block to its written size only
        // then.
        juce::MemoryBlock data;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (data, false), sampleRate, 2, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (buffer, 0, numSamples);
        }

        return data;
    }

    /** MPEG-1 Layer III frames, 128 kbit/s, 44.1 kHz stereo, whose audio decodes as silence. */
    juce::MemoryBlock makeMp3 (int numFrames = 20)
    {
        // The integer division gives 417 bytes (417.96 rounded down), which is the length of a
        // frame whose padding bit is clear, as it is in the header below. A wrong step would put
        // the next sync word where a decoder does not look for it.
        constexpr int frameBytes = 144 * 128000 / 44100;
        // Zero-filled, so whatever follows each four-byte header says that the frame carries no
        // audio data. Twenty frames take 8340 bytes.
        juce::MemoryBlock data ((size_t) (frameBytes * numFrames), true);

        for (int f = 0; f < numFrames; ++f)
        {
            auto* frame = static_cast<juce::uint8*> (data.getData()) + f * frameBytes;
            // The first two bytes hold the sync bits, MPEG-1, Layer III and no checksum; the third
            // holds 128 kbit/s, 44.1 kHz and no padding; the fourth selects plain stereo.
            frame[0] = 0xff;
            frame[1] = 0xfb;
            frame[2] = 0x90;
            frame[3] = 0x00;
        }

        return data;
    }

    /** A memory stream that reports its own deletion. */
    struct TrackedStream : public juce::MemoryInputStream
    {
        // The base class keeps its own copy of the data, so the source block may go first. The
        // flag is held by reference and must outlive the stream, which is why the tests declare it
        // before whatever owns the stream.
        TrackedStream (const juce::MemoryBlock& source, bool& deletedFlag)
            : juce::MemoryInputStream (source, true), deleted (deletedFlag)
        {
        }
        ~TrackedStream() override { deleted = true; }
        bool& deleted;
    };

    /** A source that delivers at most a few bytes per read. */
    struct TrickleStream : public juce::MemoryInputStream
    {
        using juce::MemoryInputStream::MemoryInputStream;
        // A request for 10 bytes returns 3 and moves the position by 3, so a caller that trusts
        // the requested size instead of the returned one is caught.
        int read (void* dest, int num) override { return juce::MemoryInputStream::read (dest, juce::jmin (num, 3)); }
    };

    // The stream copies the data, so the reader does not depend on the block. With the flag true,
    // a format that cannot open the stream deletes it, and nothing leaks when the result is null.
    std::unique_ptr<juce::AudioFormatReader> readerFor (juce::AudioFormat& format, const juce::MemoryBlock& data)
    {
        return std::unique_ptr<juce::AudioFormatReader> (
            format.createReaderFor (new juce::MemoryInputStream (data, true), true));
    }

    juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
    {
        juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);
        reader.read (&buffer, 0, (int) reader.lengthInSamples, 0, true, true);
        return buffer;
    }

    // Googletest makes a new fixture object for each test, so the formats are registered once per
    // manager and no files carry over from one test to the next.
    class ScrambledFiles : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = TestEnvironment::makeTempFolder ("scrambled-formats");
            ASSERT_TRUE (folder.isDirectory());
            registerProductAudioFormats (manager);
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File write (const juce::String& name, const juce::MemoryBlock& data)
        {
            auto file = folder.getChildFile (name);
            // A failed write is recorded without stopping the test, because a fatal assertion
            // cannot be used in a function that returns a value.
            EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
            return file;
        }

        // Null when no registered format claims the extension, or when those that do cannot read
        // the content.
        std::unique_ptr<juce::AudioFormatReader> open (const juce::File& file)
        {
            return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
        }

        juce::File folder;
        juce::AudioFormatManager manager;
    };
}

TEST_F (ScrambledFiles, ScrambledWavReadsBackSampleIdenticalUnderBothExtensions)
{
    const auto plain = makeWav (48000.0, 1000);

    juce::WavAudioFormat wav;
    // The reference goes through JUCE's own WAV reader rather than using the generated floats, so
    // the rounding to 16 bits is the same on both sides and the samples can be compared for exact
    // equality.
    auto reference = readerFor (wav, plain);
    ASSERT_NE (reference, nullptr);
    const auto expected = readAll (*reference);

    // The upper-case name checks that matching an extension ignores case.
    for (const auto* name : { "sample.cv_wav", "wavetable.cv_table", "CAPITALS.CV_WAV" })
    {
        SCOPED_TRACE (name);
        auto reader = open (write (name, scrambled (plain)));
        ASSERT_NE (reader, nullptr);

        // The reader reports JUCE's name for the decoded content, not the "Corvane Audio Wav"
        // under which the format is registered.
        EXPECT_EQ (reader->getFormatName(), "WAV file");
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 16u);
        EXPECT_EQ (reader->lengthInSamples, 1000);

        const auto actual = readAll (*reader);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
    }
}

TEST_F (ScrambledFiles, ScrambledMp3OpensAsMp3)
{
    auto reader = open (write ("preview.cv_mp3", scrambled (makeMp3())));
    ASSERT_NE (reader, nullptr);

    EXPECT_EQ (reader->getFormatName(), "MP3 file");
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 2u);
    // Twenty frames of 1152 samples would make 23040, but only a length above zero is required,
    // which leaves the reader free in how it counts frames.
    EXPECT_GT (reader->lengthInSamples, 0);
}

TEST_F (ScrambledFiles, BadFilesGiveNoReader)
{
    const auto wav = scrambled (makeWav());
    juce::Random random (1234);

    juce::MemoryBlock garbage (4096);
    random.fillBitsRandomly (garbage.getData(), garbage.getSize());

    // Printable text holds no MP3 frame sync once unscrambled. (Random bytes may hold one:
    // JUCE's MP3 reader then accepts them, which RandomBytesNeverCrash covers.)
    juce::MemoryBlock text;
    // The line is 39 bytes without its terminator, so the loop stops at 106 lines, 4134 bytes.
    while (text.getSize() < 4096)
        text.append ("Not audio at all, just a line of text.\n", 39);

    // The truncated files are cut from a valid scrambled WAV: 12 bytes end right after the
    // RIFF/WAVE header, 30 before any sample data. Zeros unscramble to a run of the key byte, and
    // the unscrambled files become noise when the key is applied to them. The WAV inside a .cv_mp3
    // is intact, but the extension decides which decoder sees it.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty.cv_wav", {} },
        { "one-byte.cv_wav", juce::MemoryBlock (wav.getData(), 1) },
        { "truncated-12.cv_wav", juce::MemoryBlock (wav.getData(), 12) },
        { "truncated-30.cv_wav", juce::MemoryBlock (wav.getData(), 30) },
        { "garbage.cv_wav", garbage },
        { "garbage.cv_table", garbage },
        { "zeros.cv_wav", juce::MemoryBlock (4096, true) },
        { "unscrambled.cv_wav", makeWav() },
        { "empty.cv_mp3", {} },
        { "text.cv_mp3", scrambled (text) },
        { "zeros.cv_mp3", juce::MemoryBlock (4096, true) },
        { "wav-inside.cv_mp3", wav },
        { "unscrambled.cv_mp3", makeMp3() },
    };

    for (const auto& [name, data] : cases)
        EXPECT_EQ (open (write (name, data)), nullptr) << name;
}

TEST_F (ScrambledFiles, RandomBytesNeverCrash)
{
    juce::Random random (42);
    int numOpened = 0;

    for (int round = 0; round < 40; ++round)
    {
        // The size runs from 0 to 8191, so very short and empty blocks can occur too. The fixed
        // seed repeats the same blocks in every run.
        juce::MemoryBlock bytes ((size_t) random.nextInt (8192));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());

        for (const auto* name : { "random.cv_wav", "random.cv_mp3" })
        {
            if (auto reader = open (write (name, bytes)))
            {
                ++numOpened;
                juce::AudioBuffer<float> buffer ((int) reader->numChannels, 4096);
                reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
                // Starts 100 samples before the reported end but asks for 4096, so the read runs
                // past the end. The lower bound keeps the start at 0 when the reported length is
                // under 100.
                reader->read (&buffer,
                              0,
                              buffer.getNumSamples(),
                              juce::jmax ((juce::int64) 0, reader->lengthInSamples - 100),
                              true,
                              true);
            }
        }
    }

    // Goes into the test report only; how many blocks open is not a condition for passing.
    RecordProperty ("opened", numOpened);
}

TEST_F (ScrambledFiles, RegistryHoldsJuceFormatsFirstThenTheTwoOwnFormats)
{
    // JUCE's set of basic formats differs between platforms, so the expected count is taken from a
    // second manager instead of being written as a number.
    juce::AudioFormatManager basicOnly;
    basicOnly.registerBasicFormats();

    const auto numKnown = manager.getNumKnownFormats();
    ASSERT_EQ (numKnown, basicOnly.getNumKnownFormats() + 2);

    // Adding the two formats must leave JUCE's WAV format as the default.
    EXPECT_EQ (manager.getDefaultFormat()->getFormatName(), "WAV file");
    EXPECT_EQ (manager.getKnownFormat (numKnown - 2)->getFormatName(), "Corvane Audio Wav");
    EXPECT_EQ (manager.getKnownFormat (numKnown - 1)->getFormatName(), "Corvane Audio Mp3");

    // Lookups work with and without the leading dot, and both WAV extensions lead to the same
    // format object.
    EXPECT_EQ (manager.findFormatForFileExtension (".cv_wav"), manager.getKnownFormat (numKnown - 2));
    EXPECT_EQ (manager.findFormatForFileExtension ("cv_table"), manager.getKnownFormat (numKnown - 2));
    EXPECT_EQ (manager.findFormatForFileExtension (".cv_mp3"), manager.getKnownFormat (numKnown - 1));
}

TEST (QRVCorvaneFormats, DescribeThemselvesAndCannotBeWritten)
{
    QRVCorvaneWavFormat wav;
    QRVCorvaneMP3Format mp3;

    EXPECT_EQ (wav.getFileExtensions(), juce::StringArray ({ ".cv_wav", ".cv_table" }));
    EXPECT_EQ (mp3.getFileExtensions(), juce::StringArray ({ ".cv_mp3" }));
    EXPECT_TRUE (wav.canHandleFile (juce::File ("/x/a.CV_TABLE")));
    EXPECT_FALSE (wav.canHandleFile (juce::File ("/x/a.cv_mp3")));
    EXPECT_FALSE (mp3.canHandleFile (juce::File ("/x/a.wav")));

    EXPECT_EQ (wav.getPossibleSampleRates().size(), 14);
    EXPECT_EQ (wav.getPossibleSampleRates().getLast(), 384000);
    EXPECT_EQ (wav.getPossibleBitDepths(), juce::Array<int> ({ 8, 16, 24, 32 }));
    EXPECT_TRUE (mp3.getPossibleSampleRates().isEmpty());
    EXPECT_TRUE (mp3.getPossibleBitDepths().isEmpty());

    for (juce::AudioFormat* format : { (juce::AudioFormat*) &wav, (juce::AudioFormat*) &mp3 })
    {
        EXPECT_FALSE (format->isCompressed());
        EXPECT_TRUE (format->canDoMono() && format->canDoStereo());
        EXPECT_TRUE (format->getQualityOptions().isEmpty());

        juce::MemoryOutputStream out;
        // The output stream lives on the stack, so a format that refuses to write must also leave
        // it undeleted. Both overloads are asked, the one taking a channel count and the one
        // taking a channel set.
        EXPECT_EQ (format->createWriterFor (&out, 48000.0, 2, 16, {}, 0), nullptr);
        EXPECT_EQ (format->createWriterFor (&out, 48000.0, juce::AudioChannelSet::stereo(), 16, {}, 0), nullptr);
        EXPECT_EQ (format->createMemoryMappedReader (juce::File ("/x/a.cv_wav")), nullptr);
    }
}

TEST (QRVCorvaneFormats, SourceOwnershipFollowsJuceRules)
{
    QRVCorvaneWavFormat format;
    const auto good = scrambled (makeWav());
    // Unscrambles to 64 copies of the key byte, which holds no RIFF header.
    const juce::MemoryBlock bad (64, true);

    {
        // Failure without the flag: the source stays with the caller and is not deleted.
        bool deleted = false;
        auto source = std::make_unique<TrackedStream> (bad, deleted);
        EXPECT_EQ (format.createReaderFor (source.get(), false), nullptr);
        EXPECT_FALSE (deleted);
    }
    {
        // Failure with the flag: the source is deleted.
        bool deleted = false;
        EXPECT_EQ (format.createReaderFor (new TrackedStream (bad, deleted), true), nullptr);
        EXPECT_TRUE (deleted);
    }
    for (const auto flag : { false, true })
    {
        // Success: the reader is in charge of the source either way (as the format manager expects).
        bool deleted = false;
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (new TrackedStream (good, deleted), flag));
        ASSERT_NE (reader, nullptr);
        EXPECT_FALSE (deleted);
        // The source must survive until here and go together with its reader, whichever flag was
        // passed.
        reader.reset();
        EXPECT_TRUE (deleted) << flag;
    }

    EXPECT_EQ (format.createReaderFor (nullptr, true), nullptr);
}

TEST (QRVCipherStreamInput, UnscramblesFromAnyPosition)
{
    juce::MemoryBlock plain (1000);
    juce::Random (99).fillBitsRandomly (plain.getData(), plain.getSize());
    const auto data = scrambled (plain);

    QRVCipherStreamInput stream (new juce::MemoryInputStream (data, false), true);
    EXPECT_EQ (stream.getTotalLength(), 1000);

    // At 997 only 3 bytes are left, so the read of 8 returns 3 and just those are compared. This
    // position has to come last: it leaves the stream at its end for the exhaustion check below.
    for (const auto position : { 0, 1, 511, 997 })
    {
        ASSERT_TRUE (stream.setPosition (position));
        EXPECT_EQ (stream.getPosition(), position);

        char bytes[8] = {};
        const auto numRead = stream.read (bytes, 8);
        EXPECT_EQ (numRead, juce::jmin (8, 1000 - position));
        EXPECT_EQ (std::memcmp (bytes, static_cast<const char*> (plain.getData()) + position, (size_t) numRead), 0)
            << position;
    }

    EXPECT_TRUE (stream.isExhausted());
    EXPECT_EQ (stream.read (nullptr, 0), 0);
}

TEST (QRVCipherStreamInput, UnscramblesOnlyTheBytesActuallyRead)
{
    // A zero byte unscrambles to the key byte itself, which makes every processed byte
    // recognisable.
    const juce::MemoryBlock data (10, true);
    QRVCipherStreamInput stream (new TrickleStream (data, false), true);

    juce::uint8 bytes[10];
    std::fill (std::begin (bytes), std::end (bytes), (juce::uint8) 0x11);

    // Only the first 3 bytes arrive. Unscrambling all 10 requested bytes would also alter the 0x11
    // filler from index 3 on.
    ASSERT_EQ (stream.read (bytes, 10), 3);
    EXPECT_EQ (bytes[0], QRVCipherStreamInput::keyByte);
    EXPECT_EQ (bytes[2], QRVCipherStreamInput::keyByte);
    EXPECT_EQ (bytes[3], 0x11);
    EXPECT_EQ (bytes[9], 0x11);
}
