/*
 * Checks writing, appending, reading and measuring headerless files of 32-bit little-endian
 * floats. The fixture gives each test its own folder and supplies the raw bytes of a file and the
 * bytes expected for given samples, so the format is checked without the reading function. Counts
 * and offsets are in samples, four bytes each, and a failure is reported as −1, while a read at or
 * past the end gives 0. The last test uses sparse files to check positions and counts beyond 32
 * bits.
 */
#include "toolkit/io/SampleFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    /** A fresh folder under the system's temporary folder, removed with everything in it. */
    class SampleFilesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            std::random_device seed;
            // The random number in the name keeps runs at the same time, and leftovers of earlier
            // runs, from sharing a folder.
            folder = fs::temp_directory_path() / ("tarvex-sample-files-" + std::to_string (seed()));
            fs::create_directories (folder);
        }

        void TearDown() override
        {
            std::error_code ignored;
            // The overload with an error code reports a failed removal there instead of throwing
            // out of the teardown.
            fs::remove_all (folder, ignored);
        }

        std::string pathOf (const char* name) const { return (folder / name).string(); }

        // Binary mode avoids newline translation, and the stream buffer iterators do not skip
        // bytes that look like white space.
        static std::vector<unsigned char> bytesOf (const std::string& path)
        {
            std::ifstream in (path, std::ios::binary);
            return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
        }

        // Shifting the bit pattern gives the lowest byte first on any host: 1.0f is 0x3F800000 and
        // becomes 00 00 80 3F.
        static std::vector<unsigned char> littleEndianBytes (const std::vector<float>& samples)
        {
            std::vector<unsigned char> bytes;

            for (float sample : samples)
            {
                std::uint32_t bits;
                std::memcpy (&bits, &sample, 4);

                for (int shift = 0; shift < 32; shift += 8)
                    bytes.push_back (static_cast<unsigned char> (bits >> shift));
            }

            return bytes;
        }

        fs::path folder;
    };
}

TEST_F (SampleFilesTest, WritesLittleEndianFloatsAndAppends)
{
    const auto path = pathOf ("samples.raw");
    const std::vector<float> first { 1.0f, -2.5f, 3.0e-20f }, more { 0.125f, -0.0f };

    EXPECT_EQ (sampleFileWrite (first.data(), 3, path.c_str(), false), 3);
    EXPECT_EQ (bytesOf (path), littleEndianBytes (first));

    EXPECT_EQ (sampleFileWrite (more.data(), 2, path.c_str(), true), 2);
    // Three samples and two appended ones take 5 · 4 = 20 bytes.
    EXPECT_EQ (fs::file_size (path), 20u);
    EXPECT_EQ (sampleFileLength (path.c_str()), 5);

    std::vector<float> all (5);
    EXPECT_EQ (sampleFileRead (all.data(), 5, path.c_str(), 0), 5);
    EXPECT_EQ (all, (std::vector<float> { 1.0f, -2.5f, 3.0e-20f, 0.125f, -0.0f }));

    // A non-append write starts the file again.
    EXPECT_EQ (sampleFileWrite (more.data(), 1, path.c_str(), false), 1);
    EXPECT_EQ (sampleFileLength (path.c_str()), 1);
}

TEST_F (SampleFilesTest, ReadsFromAnOffsetUpToTheEnd)
{
    const auto path = pathOf ("five.raw");
    const std::vector<float> five { 10, 11, 12, 13, 14 };
    ASSERT_EQ (sampleFileWrite (five.data(), 5, path.c_str(), false), 5);

    std::vector<float> buffer (10, -1.0f);
    // Ten samples are asked for at offset 2 of 5, so three arrive and the rest of the buffer keeps
    // its −1.
    EXPECT_EQ (sampleFileRead (buffer.data(), 10, path.c_str(), 2), 3);
    EXPECT_EQ (buffer[0], 12.0f);
    EXPECT_EQ (buffer[1], 13.0f);
    EXPECT_EQ (buffer[2], 14.0f);
    EXPECT_EQ (buffer[3], -1.0f);

    // An offset at or past the end is an empty read, not an error. Only a negative offset is
    // refused.
    EXPECT_EQ (sampleFileRead (buffer.data(), 10, path.c_str(), 5), 0);
    EXPECT_EQ (sampleFileRead (buffer.data(), 10, path.c_str(), 50), 0);
    EXPECT_EQ (sampleFileRead (buffer.data(), 10, path.c_str(), -1), -1);
}

TEST_F (SampleFilesTest, FailuresAndEmptyCounts)
{
    const auto missing = pathOf ("missing.raw");
    std::vector<float> buffer (4);

    EXPECT_EQ (sampleFileLength (missing.c_str()), -1);
    EXPECT_EQ (sampleFileLength (""), -1);
    EXPECT_EQ (sampleFileRead (buffer.data(), 4, missing.c_str(), 0), -1);
    EXPECT_EQ (sampleFileRead (buffer.data(), 4, "", 0), -1);
    EXPECT_EQ (sampleFileWrite (buffer.data(), 4, "", false), -1);
    // The parent folder does not exist and is not created by the write.
    EXPECT_EQ (sampleFileWrite (buffer.data(), 4, pathOf ("no/such/folder.raw").c_str(), false), -1);

    // Trailing bytes that do not fill a sample are not counted.
    const auto odd = pathOf ("fourteen.raw");
    // The temporary stream closes at the end of the statement, so all 14 bytes are in the file
    // before it is measured: three samples and two bytes left over.
    std::ofstream (odd, std::ios::binary) << std::string (14, 'x');
    EXPECT_EQ (sampleFileLength (odd.c_str()), 3);

    // A count of zero or less writes nothing, but a plain write still truncates the file.
    EXPECT_EQ (sampleFileWrite (buffer.data(), -3, odd.c_str(), true), 0);
    EXPECT_EQ (fs::file_size (odd), 14u);
    EXPECT_EQ (sampleFileWrite (buffer.data(), 0, odd.c_str(), false), 0);
    EXPECT_EQ (fs::file_size (odd), 0u);
    // The file exists and is empty, so a negative count yields 0 here and not the −1 of a failed
    // open.
    EXPECT_EQ (sampleFileRead (buffer.data(), -1, odd.c_str(), 0), 0);
}

TEST_F (SampleFilesTest, LargeFilesUseSixtyFourBitPositions)
{
    // Sparse files: a few GiB of holes cost no disk space where the file system allows them.
    const auto path = pathOf ("large.raw");
    const std::uint64_t sixGiB = std::uint64_t (6) << 30;

    try
    {
        // Resizing needs an existing file, so one byte is written first and the stream closed by
        // the end of the statement.
        std::ofstream (path, std::ios::binary).put ('\0');
        fs::resize_file (path, sixGiB + 6);
    }
    catch (const std::exception& e)
    {
        GTEST_SKIP() << "no sparse file here: " << e.what();
    }

    // The 6 extra bytes hold one whole sample and two spare bytes, so the count is 1610612736 + 1,
    // which still fits an int.
    EXPECT_EQ (sampleFileLength (path.c_str()), static_cast<int> ((sixGiB + 6) / 4));

    // A sample beyond 4 GiB, written through the stream and read back by index.
    const int index = static_cast<int> ((std::uint64_t (5) << 30) / 4) + 3;
    {
        // Opening for input and output keeps the contents, whereas output alone would truncate the
        // file. The block closes the stream, so the sample is written out before it is read back.
        std::fstream out (path, std::ios::binary | std::ios::in | std::ios::out);
        // The index is widened before the multiplication, because 1342177283 · 4 does not fit a
        // 32-bit int.
        out.seekp (static_cast<std::streamoff> (index) * 4);
        const auto bytes = littleEndianBytes ({ 42.5f });
        out.write (reinterpret_cast<const char*> (bytes.data()), 4);
    }

    float sample = 0.0f;
    EXPECT_EQ (sampleFileRead (&sample, 1, path.c_str(), index), 1);
    EXPECT_EQ (sample, 42.5f);

    // Beyond 8 GiB the count no longer fits an int: -1, never a truncated count.
    fs::resize_file (path, (std::uint64_t (8) << 30) + 4);
    EXPECT_EQ (sampleFileLength (path.c_str()), -1);

    // Four bytes less than 8 GiB is 2^31 − 1 samples, the largest count an int can hold.
    fs::resize_file (path, (std::uint64_t (8) << 30) - 4);
    EXPECT_EQ (sampleFileLength (path.c_str()), 2147483647);
}
