#include "toolkit/synth/LadderFilter.h"
#include "toolkit/synth/SharedTables.h"
#include "toolkit/synth/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

/*
    Several threads set filters up, run them and release them at once, so the shared noise tables
    are built, read and freed over and over. Besides the counts checked here, this file is what
    the ThreadSanitizer build runs (ctest label "tsan"): a race on a table pointer, its count or
    its contents fails that run.
*/

TEST (SharedTablesConcurrency, FiltersAcquireProcessAndReleaseFromSeveralThreads)
{
    constexpr int threadCount = 6;
    constexpr int rounds = 300;
    std::atomic<int> nonFinite { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([t, &nonFinite] {
            std::vector<float> block (64);

            for (int round = 0; round < rounds; ++round)
            {
                StateVariableFilter svf;
                LadderFilter ladder;
                svf.init (48000.0f, 40.0f);
                ladder.init (48000.0f, 30.0f);
                svf.setMode ((t + round) % 5);

                for (int i = 0; i < 64; ++i)
                    block[(size_t) i] = (i & 8) != 0 ? 0.5f : -0.5f;

                svf.process (block.data(), 64, 1.0f / 64.0f, 0.5f, 0.5f);
                ladder.process (block.data(), 64, 1.0f / 64.0f, 0.5f, 0.5f);

                for (float v : block)
                    if (! std::isfinite (v))
                        ++nonFinite;

                ladder.releaseTable();
                svf.releaseTable();

                // A bare user of a third table in between.
                sharedTableAcquire (SharedTable::shaping, 4096 * sizeof (float), nullptr);
                sharedTableRelease (SharedTable::shaping);
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_EQ (sharedTableUsers (SharedTable::filterNoise), 0);
    EXPECT_EQ (sharedTableUsers (SharedTable::ladderNoise), 0);
    EXPECT_EQ (sharedTableUsers (SharedTable::shaping), 0);
}
