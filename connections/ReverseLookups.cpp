#include "ReverseLookups.h"

#include "AddressText.h"
#include "ConnectionTexts.h"
#include "HostNameCheck.h"

namespace zent::connections {
namespace {

HostLookup resultOf(const std::string& ip, const platform::ReverseLookup& answer) {
    if (answer.error == 0) {
        if (answer.name.empty()) return {std::string(), true};
        // A name that is no plain host name counts as no name.
        if (!isPlainHostName(answer.name)) return {ip, true};
        return {answer.name, true};
    }
    return {ip, answer.error == platform::WSAHOST_NOT_FOUND};
}

}  // namespace

ReverseLookups::ReverseLookups(platform::Sockets& sockets, platform::Shell& shell, int inFlight)
    : state_(std::make_shared<State>()) {
    state_->sockets = &sockets;
    state_->shell = &shell;
    state_->inFlight = inFlight > 0 ? inFlight : 1;
}

ReverseLookups::~ReverseLookups() {
    state_->alive = false;
    state_->queue.clear();
}

void ReverseLookups::GetHostNameFromIP(const std::string& strIP, std::function<void(const HostLookup&)> done) {
    state_->queue.push_back({strIP, std::move(done)});
    startWaiting(state_);
}

void ReverseLookups::startWaiting(const std::shared_ptr<State>& state) {
    while (state->alive && state->running < state->inFlight && !state->queue.empty()) {
        Job job = std::move(state->queue.front());
        state->queue.pop_front();
        start(state, std::move(job));
    }
}

void ReverseLookups::start(const std::shared_ptr<State>& state, Job job) {
    if (state->sockets->WSAStartup(0x0101) != 0) {
        job.done({job.ip, false});
        return;
    }
    const auto address = parseLookupAddress(job.ip);
    auto finish = [state](const Job& finished, const HostLookup& result) {
        const bool cleanedUp = state->sockets->WSACleanup() == 0;
        if (!state->alive) return;
        if (!cleanedUp)
            state->shell->MessageBox(texts::SocketsCleanupError, texts::AppTitle,
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
        if (!state->alive) return;
        finished.done(result);
    };
    if (!address) {
        finish(job, {job.ip, true});
        return;
    }
    ++state->running;
    auto shared = std::make_shared<Job>(std::move(job));
    state->sockets->startReverseLookup(*address, [state, shared, finish](const platform::ReverseLookup& answer) {
        --state->running;
        finish(*shared, resultOf(shared->ip, answer));
        startWaiting(state);
    });
}

}  // namespace zent::connections
