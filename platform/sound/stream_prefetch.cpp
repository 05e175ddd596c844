/*
 * Probes a list of files on a background thread, so that opening one later can pick up the answer.
 * Starting a list replaces the cache with one pending entry per resolved path, which the worker
 * fills in turn. Taking an entry waits until it is done, removes it, and returns false when the
 * caller has to probe the file itself. The mutex guards the map, while the probing runs outside
 * it.
 */
#include "platform/sound/stream_prefetch.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/sound/file_identity.h"
#include "platform/sound/stream_decoder.h"

namespace sound {
namespace {

struct Probe {
    bool done = false;
    bool valid = false; // the file was a regular one and did not change while read
    FileIdentity identity;
    FMOD_RESULT result = FMOD_OK;
    unsigned int lengthMs = 0;
};

class ProbeCache {
public:
    ~ProbeCache() { joinWorker(); }

    void start(std::vector<std::string> names)
    {
        // Assigning to a thread that is still joinable would end the program, so a new list first
        // waits for the previous one to be probed to its end.
        joinWorker();
        std::vector<std::string> paths;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            probes_.clear();
            for (const std::string& name : names) {
                paths.push_back(resolvePath(name.c_str()));
                // Creates the pending entry before the worker runs, so take() waits for it instead
                // of finding nothing.
                probes_[paths.back()];
            }
        }
        try {
            worker_ = std::thread([this, paths] { probeAll(paths); });
        } catch (const std::system_error&) {
            // With no worker, nothing would ever mark these entries done and take() would wait for
            // ever.
            std::lock_guard<std::mutex> lock(mutex_);
            probes_.clear(); // each file is checked when it is opened
        }
    }

    bool take(const std::string& path, FMOD_RESULT* result, unsigned int* lengthMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        auto found = probes_.find(path);
        if (found == probes_.end())
            return false;
        done_.wait(lock, [&] { return found->second.done; });
        const Probe probe = found->second;
        probes_.erase(found);
        lock.unlock();
        FileIdentity now;
        // True means the probe's answer still holds, and that answer may be an error; a file
        // changed since then gives false.
        if (!probe.valid || !identify(path, &now) || !(now == probe.identity))
            return false;
        *result = probe.result;
        *lengthMs = probe.lengthMs;
        return true;
    }

private:
    void probeAll(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            Probe probe;
            FileIdentity after;
            probe.valid = identify(path, &probe.identity);
            if (probe.valid) {
                probe.result = StreamDecoder::probe(path, &probe.lengthMs);
                // Identifying the file again after the probe rejects a result read while the file
                // was being replaced.
                probe.valid = identify(path, &after) && after == probe.identity;
            }
            // Set even when the file could not be identified, or a waiting take() would never
            // wake.
            probe.done = true;
            std::lock_guard<std::mutex> lock(mutex_);
            // A path listed twice is probed twice; the second result finds its entry done or
            // already taken and is dropped.
            auto found = probes_.find(path);
            if (found != probes_.end() && !found->second.done)
                found->second = probe;
            done_.notify_all();
        }
    }

    void joinWorker()
    {
        if (worker_.joinable())
            worker_.join();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::string, Probe> probes_;
    std::thread worker_;
};

ProbeCache& cache()
{
    static ProbeCache probes;
    return probes;
}

} // namespace

void prefetchStreams(std::vector<std::string> names) { cache().start(std::move(names)); }

bool takePrefetchedProbe(const std::string& path, FMOD_RESULT* result, unsigned int* lengthMs)
{
    return cache().take(path, result, lengthMs);
}

} // namespace sound
