#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Shell.h"
#include "Sockets.h"

namespace zent::connections {

// What a reverse lookup gives for an address text: the name to show, and whether it
// may be cached. Only a name, an empty name or an authoritative "no such name" is
// cached; a failure that may pass (time-out, no network) shows the address and is
// asked again next time.
struct HostLookup {
    std::string name;
    bool cacheable = true;
};

// Reverse lookups of IPv4 texts, a few at a time, never waited for: each runs on the
// platform's workers and its answer comes back on the UI thread. Each lookup starts
// the sockets library just before it and ends it after its answer.
class ReverseLookups {
public:
    static constexpr int kDefaultInFlight = 4;

    ReverseLookups(platform::Sockets& sockets, platform::Shell& shell, int inFlight = kDefaultInFlight);
    ~ReverseLookups();
    ReverseLookups(const ReverseLookups&) = delete;
    ReverseLookups& operator=(const ReverseLookups&) = delete;

    // Looks strIP up; done runs with the result, at once when no lookup is needed
    // (the sockets library does not start, or strIP is no address to look up).
    void GetHostNameFromIP(const std::string& strIP, std::function<void(const HostLookup&)> done);

    int running() const { return state_->running; }
    std::size_t waiting() const { return state_->queue.size(); }

private:
    struct Job {
        std::string ip;
        std::function<void(const HostLookup&)> done;
    };
    // Shared with the answers in flight, which may come after this object is gone.
    struct State {
        platform::Sockets* sockets = nullptr;
        platform::Shell* shell = nullptr;
        int inFlight = kDefaultInFlight;
        int running = 0;
        bool alive = true;
        std::deque<Job> queue;
    };
    static void startWaiting(const std::shared_ptr<State>& state);
    static void start(const std::shared_ptr<State>& state, Job job);

    std::shared_ptr<State> state_;
};

}  // namespace zent::connections
