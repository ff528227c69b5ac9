// Threads started once for a whole count and given each phase of each step, so that a step read
// in many rounds costs no thread starts.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace koravel {

// The cores this process may run on (its affinity, which a batch job or taskset narrows), at
// least 1.
unsigned usableCores();

class WorkerPool {
public:
    // Shares 1 to shares-1 get threads of their own where the system lets them start; a share
    // whose thread cannot start is done on the calling thread, with share 0.
    explicit WorkerPool(unsigned shares) : shares_(shares)
    {
        try {
            for (unsigned share = 1; share < shares; ++share)
                threads_.emplace_back([this, share] { serve(share); });
        } catch (const std::system_error&) {
            // Too many threads for the system's limits: the rest is done on the calling thread.
        }
    }

    ~WorkerPool()
    {
        {
            const std::lock_guard lock(guard_);
            closing_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs work(share) for every share, on the threads when parallel, and returns once all are
    // done; what a share throws (a failed allocation) is thrown here then.
    void run(const std::function<void(unsigned share)>& work, bool parallel)
    {
        const auto started = static_cast<unsigned>(threads_.size()) + 1;
        if (parallel && started > 1) {
            const std::lock_guard lock(guard_);
            work_ = &work;
            pending_ = started - 1;
            ++round_;
        }
        if (parallel && started > 1)
            wake_.notify_all();
        const unsigned ownFrom = parallel ? started : 1;
        guarded(work, 0);
        for (unsigned share = ownFrom; share < shares_; ++share)
            guarded(work, share);
        std::unique_lock lock(guard_);
        done_.wait(lock, [&] { return pending_ == 0; });
        work_ = nullptr;
        if (failure_) {
            const std::exception_ptr failure = failure_;
            failure_ = nullptr;
            std::rethrow_exception(failure);
        }
    }

private:
    void serve(unsigned share)
    {
        std::size_t served = 0;
        for (;;) {
            const std::function<void(unsigned)>* work = nullptr;
            {
                std::unique_lock lock(guard_);
                wake_.wait(lock, [&] { return closing_ || round_ != served; });
                if (closing_)
                    return;
                served = round_;
                work = work_;
            }
            guarded(*work, share);
            const std::lock_guard lock(guard_);
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    void guarded(const std::function<void(unsigned)>& work, unsigned share)
    {
        try {
            work(share);
        } catch (...) {
            const std::lock_guard lock(guard_);
            if (!failure_)
                failure_ = std::current_exception();
        }
    }

    unsigned shares_;
    std::vector<std::thread> threads_;
    std::mutex guard_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(unsigned)>* work_ = nullptr;
    std::exception_ptr failure_;
    unsigned pending_ = 0;
    std::size_t round_ = 0;
    bool closing_ = false;
};

}  // namespace koravel
