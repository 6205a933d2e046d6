/*
 * Checks a FIFO of floats kept in a ring with one slot more than its capacity, so that equal read
 * and write indices can only mean empty. Writes, reads and peeks take the whole block or refuse it
 * without moving anything. Fixed cases look at the slots and indices directly, including wrapping,
 * peeking backwards and a FIFO without storage. A random run then compares the FIFO with a deque
 * after every operation.
 */
#include "toolkit/io/SampleFifo.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace
{
    /** A FIFO of the given capacity, released when the test ends. */
    struct Fifo
    {
        // Pairing init with release in constructor and destructor frees the storage even when a
        // failed ASSERT leaves the test early.
        explicit Fifo (int capacity) { fifo.init (capacity); }
        ~Fifo() { fifo.release(); }
        SampleFifo* operator->() { return &fifo; }

        SampleFifo fifo;
    };

    // Consecutive values make order and gaps visible: sequence (3, 5) is 5, 6, 7.
    std::vector<float> sequence (int n, float first)
    {
        std::vector<float> values (static_cast<std::size_t> (n));

        for (int i = 0; i < n; ++i)
            values[static_cast<std::size_t> (i)] = first + float (i);

        return values;
    }
}

TEST (SampleFifo, FillsToCapacityAndDrainsInOrder)
{
    Fifo fifo (4);
    // Capacity 4 takes 5 slots. Without the spare one, a full ring would have the same indices as
    // an empty one.
    EXPECT_EQ (fifo->size, 5);
    EXPECT_EQ (fifo->availableToWrite(), 4);
    EXPECT_EQ (fifo->availableToRead(), 0);

    const auto four = sequence (4, 1.0f);
    EXPECT_TRUE (fifo->write (four.data(), 4));

    const float extra = 9.0f;
    EXPECT_FALSE (fifo->write (&extra, 1));

    std::vector<float> out (4);
    // The refused extra sample must not have displaced anything, so the original four come back.
    EXPECT_TRUE (fifo->read (out.data(), 4));
    EXPECT_EQ (out, four);
    EXPECT_EQ (fifo->availableToRead(), 0);

    // Five do not fit at all: nothing is written.
    const auto five = sequence (5, 1.0f);
    EXPECT_FALSE (fifo->write (five.data(), 5));
    EXPECT_EQ (fifo->availableToRead(), 0);
}

TEST (SampleFifo, BlocksWrapAroundTheEndOfTheRing)
{
    Fifo fifo (4);
    const auto three = sequence (3, 0.0f);
    std::vector<float> out (4);
    // Writing and reading three samples leaves the FIFO empty with both indices at 3, close to the
    // end of the five slots.
    ASSERT_TRUE (fifo->write (three.data(), 3));
    ASSERT_TRUE (fifo->read (out.data(), 3));
    EXPECT_EQ (fifo->readIndex, 3);
    EXPECT_EQ (fifo->writeIndex, 3);

    const std::vector<float> abcd { 10, 20, 30, 40 };
    // Four samples from slot 3 fill slots 3 and 4 and go on in 0 and 1, so one write is split in
    // two, and so is the read below.
    ASSERT_TRUE (fifo->write (abcd.data(), 4));
    EXPECT_EQ (fifo->data[3], 10.0f);
    EXPECT_EQ (fifo->data[4], 20.0f);
    EXPECT_EQ (fifo->data[0], 30.0f);
    EXPECT_EQ (fifo->data[1], 40.0f);

    ASSERT_TRUE (fifo->read (out.data(), 4));
    EXPECT_EQ (out, abcd);
}

TEST (SampleFifo, PeekLooksWithoutTaking)
{
    Fifo fifo (8);
    const auto values = sequence (3, 1.0f);
    ASSERT_TRUE (fifo->write (values.data(), 3));

    std::vector<float> out (3, 0.0f);
    EXPECT_TRUE (fifo->peek (out.data(), 2, 1));
    EXPECT_EQ (out[0], 2.0f);
    EXPECT_EQ (out[1], 3.0f);
    EXPECT_EQ (fifo->availableToRead(), 3);

    // From offset 1 only two of the three queued samples remain, so a span of three would run into
    // the write position.
    EXPECT_FALSE (fifo->peek (out.data(), 3, 1));

    // A negative offset reaches back into slots already read.
    ASSERT_TRUE (fifo->read (out.data(), 2));
    std::fill (out.begin(), out.end(), 0.0f);
    // After two reads the read position is 2, so offset −2 starts at slot 0. The three slots up to
    // the write position still hold 1, 2 and 3, because reading does not erase them.
    EXPECT_TRUE (fifo->peek (out.data(), 3, -2));
    EXPECT_EQ (out, values);

    // Offsets beyond the ring either way are refused, and nothing is copied.
    std::fill (out.begin(), out.end(), -7.0f);

    // The ring has 9 slots, so 9 is the first positive offset outside it. The extreme ints would
    // overflow if they were added to an index before being checked. Even a count of 0 is refused
    // for such offsets.
    for (int offset : { 9, 100, -10, -1000, 2147483647, -2147483647 - 1 })
    {
        EXPECT_FALSE (fifo->peek (out.data(), 1, offset)) << offset;
        EXPECT_FALSE (fifo->peek (out.data(), 0, offset)) << offset;
    }

    EXPECT_EQ (out, std::vector<float> (3, -7.0f));

    // Near the end of the storage the span is taken round the ring.
    Fifo ring (4);
    const auto four = sequence (4, 1.0f);
    ASSERT_TRUE (ring->write (four.data(), 4));
    ASSERT_TRUE (ring->read (out.data(), 3));    // read position 3 of 5
    ASSERT_TRUE (ring->write (four.data(), 3));  // slots 4, 0, 1
    EXPECT_TRUE (ring->peek (out.data(), 2, 2)); // slots 0 and 1
    EXPECT_EQ (out[0], 2.0f);
    EXPECT_EQ (out[1], 3.0f);
}

TEST (SampleFifo, ClearEmptiesAndZeroes)
{
    Fifo fifo (4);
    const auto values = sequence (3, 5.0f);
    std::vector<float> out (2);
    fifo->write (values.data(), 3);
    fifo->read (out.data(), 2);
    fifo->clear();
    EXPECT_EQ (fifo->availableToRead(), 0);
    EXPECT_EQ (fifo->availableToWrite(), 4);

    // The check covers all size slots, including those whose samples had been read before, so a
    // backward peek finds no old data after a clear.
    for (int i = 0; i < fifo->size; ++i)
        EXPECT_EQ (fifo->data[i], 0.0f);
}

TEST (SampleFifo, WithoutStorageNothingMoves)
{
    for (int capacity : { 0, -5 })
    {
        Fifo fifo (capacity);
        EXPECT_EQ (fifo->size, 0);
        EXPECT_EQ (fifo->data, nullptr);
        EXPECT_EQ (fifo->availableToRead(), 0);
        // With size 0 the usual size − readable − 1 gives −1, so even a write of 0 samples does
        // not fit.
        EXPECT_EQ (fifo->availableToWrite(), -1);

        float value = 1.0f;
        EXPECT_FALSE (fifo->write (&value, 1));
        EXPECT_FALSE (fifo->write (&value, 0));
        EXPECT_FALSE (fifo->read (&value, 1));
        EXPECT_FALSE (fifo->peek (&value, 1, 0));
        fifo->clear();
    }
}

TEST (SampleFifo, NegativeCountsAreRefused)
{
    Fifo fifo (4);
    float value = 1.0f;
    EXPECT_FALSE (fifo->write (&value, -1));
    EXPECT_FALSE (fifo->read (&value, -1));
    EXPECT_FALSE (fifo->peek (&value, -1, 0));
    EXPECT_EQ (fifo->availableToRead(), 0);
}

TEST (SampleFifo, RandomTrafficMatchesADequeModel)
{
    for (int capacity : { 1, 2, 5, 16, 63 })
    {
        SCOPED_TRACE (capacity);
        Fifo fifo (capacity);
        std::deque<float> model;
        // Seeding with the capacity repeats the same sequence of operations in each run, so a
        // failure can be reproduced.
        std::mt19937 random (static_cast<unsigned> (capacity));
        // Counts go up to two above the capacity, so refusals occur even when the FIFO is empty or
        // full.
        std::uniform_int_distribution<int> operation (0, 2), amount (0, capacity + 2);
        // The counter rises by at most 66 per step, which stays below 2^24 over 5000 steps, so
        // each float value remains exact and distinct.
        float next = 0.0f;

        for (int step = 0; step < 5000; ++step)
        {
            const int n = amount (random);
            // One element more than n keeps the buffer from being empty when n is 0.
            std::vector<float> buffer (static_cast<std::size_t> (n) + 1, -1.0f);

            switch (operation (random))
            {
                case 0:
                {
                    for (auto& v : buffer)
                        v = next++;

                    const bool fits = n <= capacity - static_cast<int> (model.size());
                    ASSERT_EQ (fifo->write (buffer.data(), n), fits);

                    if (fits)
                        model.insert (model.end(), buffer.begin(), buffer.begin() + n);

                    break;
                }
                case 1:
                {
                    const bool there = n <= static_cast<int> (model.size());
                    ASSERT_EQ (fifo->read (buffer.data(), n), there);

                    for (int i = 0; there && i < n; ++i)
                    {
                        ASSERT_EQ (buffer[static_cast<std::size_t> (i)], model.front());
                        model.pop_front();
                    }

                    if (! there)
                    {
                        // Written values start at 0 and rise, so a −1 still in place shows that
                        // the refused read copied nothing here.
                        ASSERT_EQ (buffer[0], -1.0f);
                    }

                    break;
                }
                default:
                {
                    // Offsets round the ring: the span may not reach the write position, which
                    // lies (readable - offset) mod size slots from the start. Past the queued
                    // data it reaches round into slots already read.
                    const int size = capacity + 1;
                    const int offset = std::uniform_int_distribution<int> (-capacity, capacity) (random);
                    const int readable = static_cast<int> (model.size());
                    // The remainder of a negative number is negative in C++, so size is added and
                    // the remainder taken again. With size 6, 2 readable and offset 4, −2 becomes
                    // 4. With offset −5, 7 becomes 1.
                    const int room = ((readable - offset) % size + size) % size;
                    ASSERT_EQ (fifo->peek (buffer.data(), n, offset), n <= room) << "offset " << offset << ", n " << n;

                    // Contents are compared only where the span lies within the queued data, since
                    // the model drops samples once they are read.
                    for (int i = 0; offset >= 0 && offset + n <= readable && i < n; ++i)
                    {
                        ASSERT_EQ (buffer[static_cast<std::size_t> (i)], model[static_cast<std::size_t> (offset + i)]);
                    }

                    break;
                }
            }

            ASSERT_EQ (fifo->availableToRead(), static_cast<int> (model.size()));
            ASSERT_EQ (fifo->availableToWrite(), capacity - static_cast<int> (model.size()));
        }
    }
}
