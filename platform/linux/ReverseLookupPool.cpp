#include "ReverseLookupPool.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace zent::platform::linuxos {

struct ReverseLookupPool::Shared {
    struct Request {
        std::array<std::uint8_t, 4> address;
        std::function<void(const ReverseLookup&)> done;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    std::size_t maxWorkers = 1;
    std::size_t workers = 0;
    std::size_t idle = 0;
    bool stopping = false;
    QObject* receiver = nullptr;  // on the application's thread; null once it has gone
};

namespace {

using Shared = ReverseLookupPool::Shared;

// A worker with nothing to do for this long ends; the next lookup starts another.
constexpr auto kIdleLimit = std::chrono::seconds(30);

// Lives on the application's thread; answers are posted to it. When it goes (with
// the pool, or with the application that parents it) no answer is posted any more,
// and those already posted are dropped with it.
class Receiver final : public QObject {
public:
    explicit Receiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    ~Receiver() override {
        const std::lock_guard lock(shared_->mutex);
        if (shared_->receiver == this) shared_->receiver = nullptr;
    }

private:
    std::shared_ptr<Shared> shared_;
};

void work(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        ++shared->idle;
        const bool woken = shared->wake.wait_for(lock, kIdleLimit,
                                                 [&] { return shared->stopping || !shared->queue.empty(); });
        --shared->idle;
        if (!woken || shared->stopping) break;
        Shared::Request request = std::move(shared->queue.front());
        shared->queue.pop_front();
        lock.unlock();
        const ReverseLookup answer = lookUpAddress(request.address);
        lock.lock();
        if (shared->receiver != nullptr && !shared->stopping)
            QMetaObject::invokeMethod(
                shared->receiver, [done = std::move(request.done), answer] { done(answer); }, Qt::QueuedConnection);
    }
    --shared->workers;
}

}  // namespace

int wsaErrorOfLookup(int eaiError) {
    switch (eaiError) {
        case 0: return 0;
        case EAI_NONAME: return WSAHOST_NOT_FOUND;
        case EAI_AGAIN: return WSATRY_AGAIN;
        default: return WSANO_RECOVERY;
    }
}

ReverseLookup lookUpAddress(const std::array<std::uint8_t, 4>& address) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    std::memcpy(&sin.sin_addr.s_addr, address.data(), address.size());
    char host[NI_MAXHOST] = {};
    const int error = ::getnameinfo(reinterpret_cast<const sockaddr*>(&sin), sizeof sin, host, sizeof host, nullptr,
                                    0, NI_NAMEREQD);
    if (error != 0) return ReverseLookup{wsaErrorOfLookup(error), {}};
    return ReverseLookup{0, std::string(host, ::strnlen(host, sizeof host))};
}

ReverseLookupPool::ReverseLookupPool(std::size_t workers) : shared_(std::make_shared<Shared>()) {
    shared_->maxWorkers = workers > 0 ? workers : 1;
}

ReverseLookupPool::~ReverseLookupPool() {
    QObject* receiver = nullptr;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->queue.clear();
        receiver = shared_->receiver;
    }
    shared_->wake.notify_all();
    delete receiver;  // on the application's thread, like the pool
}

void ReverseLookupPool::start(const std::array<std::uint8_t, 4>& address,
                              std::function<void(const ReverseLookup&)> done) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || !done) return;
    bool hasReceiver = false;
    {
        const std::lock_guard lock(shared_->mutex);
        hasReceiver = shared_->receiver != nullptr;
    }
    // Only this thread (the application's) makes or deletes the receiver.
    if (!hasReceiver) {
        auto* receiver = new Receiver(shared_);
        if (receiver->thread() != app->thread()) receiver->moveToThread(app->thread());
        receiver->setParent(app);
        const std::lock_guard lock(shared_->mutex);
        shared_->receiver = receiver;
    }
    bool newWorker = false;
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back(Shared::Request{address, std::move(done)});
        if (shared_->idle < shared_->queue.size() && shared_->workers < shared_->maxWorkers) {
            ++shared_->workers;
            newWorker = true;
        }
    }
    if (newWorker) {
        try {
            std::thread(work, shared_).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the lookups wait for a worker that runs; with none
            // at all they are answered, through the event loop, with a failure that may pass.
            const std::lock_guard lock(shared_->mutex);
            if (--shared_->workers == 0) {
                for (auto& request : shared_->queue)
                    QMetaObject::invokeMethod(
                        shared_->receiver,
                        [done = std::move(request.done)] { done(ReverseLookup{WSATRY_AGAIN, {}}); },
                        Qt::QueuedConnection);
                shared_->queue.clear();
            }
        }
    }
    shared_->wake.notify_one();
}

}  // namespace zent::platform::linuxos
