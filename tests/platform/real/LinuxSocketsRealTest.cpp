#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <vector>

#include "LinuxSockets.h"
#include "QtEventPump.h"

namespace zent::test {
namespace {

using platform::ReverseLookup;
using platform::linuxos::LinuxSockets;
using platform::linuxos::QtEventPump;

constexpr std::array<std::uint8_t, 4> kLoopback{127, 0, 0, 1};

struct Answer {
    bool arrived = false;
    bool onApplicationThread = false;
    ReverseLookup lookup;
};

// Lets the event loop run until every answer has arrived or the time is up.
void runEventsUntil(const std::vector<std::shared_ptr<Answer>>& answers, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (std::all_of(answers.begin(), answers.end(), [](const auto& a) { return a->arrived; })) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

std::function<void(const ReverseLookup&)> recordInto(const std::shared_ptr<Answer>& answer) {
    return [answer](const ReverseLookup& lookup) {
        answer->arrived = true;
        answer->onApplicationThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer->lookup = lookup;
    };
}

TEST(LinuxSocketsReal, ReverseLookupAnswersLaterOnTheApplicationThread) {
    QtEventPump pump;
    LinuxSockets sockets(pump);
    std::vector<std::shared_ptr<Answer>> answers;
    for (int i = 0; i < 12; ++i) {  // more than the pool has workers
        answers.push_back(std::make_shared<Answer>());
        sockets.startReverseLookup(kLoopback, recordInto(answers.back()));
        EXPECT_FALSE(answers.back()->arrived) << "answered inside the call";
    }
    runEventsUntil(answers, 10000);
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer->arrived);
        EXPECT_TRUE(answer->onApplicationThread);
        // A name (the hosts file's), or an authoritative "no such name".
        if (answer->lookup.error == 0) EXPECT_FALSE(answer->lookup.name.empty());
        else EXPECT_EQ(answer->lookup.error, platform::WSAHOST_NOT_FOUND);
    }
}

TEST(LinuxSocketsReal, AnswersThatComeAfterTheSocketsHaveGoneAreDropped) {
    QtEventPump pump;
    auto sockets = std::make_unique<LinuxSockets>(pump);
    std::vector<std::shared_ptr<Answer>> answers;
    for (int i = 0; i < 6; ++i) {
        answers.push_back(std::make_shared<Answer>());
        sockets->startReverseLookup(kLoopback, recordInto(answers.back()));
    }
    QThread::msleep(200);  // the lookups end meanwhile; their answers wait in the event queue
    sockets.reset();
    runEventsUntil(answers, 300);
    for (const auto& answer : answers) EXPECT_FALSE(answer->arrived);
}

}  // namespace
}  // namespace zent::test
