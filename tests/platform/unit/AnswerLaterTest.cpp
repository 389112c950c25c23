#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <optional>
#include <stdexcept>
#include <string>

#include "AnswerLater.h"

namespace zent::platform::linuxos {
namespace {

std::optional<std::string> waitFor(std::optional<std::string>& answer) {
    QElapsedTimer clock;
    clock.start();
    while (!answer && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return answer;
}

TEST(AnswerLaterTest, TheAnswerComesLaterOnTheApplicationsThreadFromAWorker) {
    QThread* workedOn = nullptr;
    QThread* answeredOn = nullptr;
    std::optional<std::string> answer;
    answerLater<std::string>(
        [&] {
            workedOn = QThread::currentThread();
            return std::string("found");
        },
        [&](std::string result) {
            answeredOn = QThread::currentThread();
            answer = std::move(result);
        });
    EXPECT_FALSE(answer.has_value());  // never inside the call
    ASSERT_EQ(waitFor(answer), std::optional<std::string>("found"));
    EXPECT_NE(workedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
}

TEST(AnswerLaterTest, ACallThatThrowsStillAnswersWithTheDefault) {
    std::optional<std::string> answer;
    answerLater<std::string>([]() -> std::string { throw std::runtime_error("no network"); },
                             [&](std::string result) { answer = std::move(result); });
    EXPECT_EQ(waitFor(answer), std::optional<std::string>(""));
}

}  // namespace
}  // namespace zent::platform::linuxos
