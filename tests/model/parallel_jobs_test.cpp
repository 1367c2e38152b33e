// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// The loop that spreads pictures over threads.
#include "model/parallel_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(ParallelJobs, EveryJobRunsOnceOnASlotOfItsOwnThreadCount)
{
    for (unsigned threads : {1u, 2u, 4u}) {
        for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            std::vector<std::atomic<int>> runs(count);
            std::atomic<bool> slot_in_range{true};
            run_jobs(count, threads, [&](std::size_t i, unsigned slot) {
                ++runs[i];
                if (slot >= threads)
                    slot_in_range = false;
            });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i], 1) << "job " << i << " of " << count << " on " << threads << " threads";
            EXPECT_TRUE(slot_in_range);
        }
    }
}

// A job that fails (a picture too large for memory, say) must reach the caller as it would
// without threads, not end the program from a helper thread.
TEST(ParallelJobs, AJobsExceptionReachesTheCallerAndStopsTheJobsNotBegun)
{
    for (unsigned threads : {1u, 2u, 4u}) {
        std::atomic<std::size_t> started{0};
        EXPECT_THROW(run_jobs(10'000, threads,
                              [&](std::size_t i, unsigned) {
                                  ++started;
                                  if (i == 5)
                                      throw std::runtime_error("job 5 failed");
                                  // Long enough that the other threads cannot run out of jobs
                                  // while a loaded machine holds up the failing one.
                                  std::this_thread::sleep_for(std::chrono::microseconds(50));
                              }),
                     std::runtime_error);
        EXPECT_LT(started, 10'000u) << threads << " threads";
    }
    EXPECT_GE(threads_for(0), 1u);
    EXPECT_EQ(threads_for(1), 1u);
}

// A process allowed fewer cores than the machine has (taskset, a container) starts a thread per
// allowed core, not per core of the machine.
TEST(ParallelJobs, ThreadsFollowTheCoresTheProcessMayUse)
{
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = threads_for(64);
    ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(threads_for(64), std::min<unsigned>(64, static_cast<unsigned>(CPU_COUNT(&before))));
}
