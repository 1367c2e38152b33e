// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

// Independent jobs spread over threads: the calling thread and up to `threads - 1` helpers each
// take the next job not yet taken until none is left. Jobs only read what they share, and each
// writes only its own result, so no locks are needed. Header-only and free of Qt.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

// The cores this process may run on: its affinity (as taskset, cgroups or a container set it),
// else every core of the machine. More threads than these only take turns on them.
inline unsigned usable_cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One thread per usable core, but no more than there are jobs; at least one.
inline unsigned threads_for(std::size_t jobs)
{
    return static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, usable_cores()));
}

// Calls job(index, slot) once for every index below `count`, on `threads` threads; `slot` (below
// `threads`) names the thread, so that a job can use scratch space of its own. Returns when all
// are done. Where no helper thread can be had, the threads that started do everything. The first
// exception a job throws, on any thread, stops the jobs not yet begun and is thrown here once
// every thread has finished, as if the jobs had run one after another.
template <typename Job>
void run_jobs(std::size_t count, unsigned threads, Job&& job)
{
    std::atomic<std::size_t> next{0};
    std::mutex failure_lock;
    std::exception_ptr failure;
    const auto work = [&](unsigned slot) {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                job(i, slot);
        } catch (...) {
            next = count;
            const std::lock_guard<std::mutex> lock(failure_lock);
            if (!failure)
                failure = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (unsigned slot = 1; slot < threads; ++slot)
                helpers.emplace_back(work, slot);
        } catch (const std::system_error&) {
            // No more threads to be had.
        }
        work(0);
    } // the helpers are joined here
    if (failure)
        std::rethrow_exception(failure);
}
