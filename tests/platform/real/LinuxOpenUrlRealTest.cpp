#include <gmock/gmock.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ChildProcess.h"
#include "LinuxInet.h"
#include "NetnsLab.h"
#include "TempDir.h"

namespace zent::test {
namespace {

using namespace std::chrono_literals;
using platform::UrlAnswer;
using platform::UrlRequest;
using platform::linuxos::LinuxInet;

// What the server answers on one path; silent paths never answer, endless ones
// send a body that never ends, as fast as the client takes it.
struct Route {
    int status = 200;
    std::string headers;
    std::string body;
    bool silent = false;
    bool endless = false;
};

// A web server on a loopback port of the test's own, over TLS with the test's
// certificate or in plain HTTP. One request per connection.
class LoopbackWebServer final : public QTcpServer {
public:
    LoopbackWebServer(std::optional<std::pair<QSslCertificate, QSslKey>> tls) : tls_(std::move(tls)) {
        listen(QHostAddress::LocalHost, 0);
    }
    std::map<std::string, Route> routes;
    int requests = 0;
    qint64 written = 0;  // bytes handed to the kernel, on every connection
    std::string url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(serverPort()) + path;
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        // A small fixed send buffer (no autotuning): what the kernel still takes after
        // the client stops reading stays small, so what is written after a fetch has
        // ended measures the client, not the loopback's buffers.
        const int sendBuffer = 64 * 1024;
        ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0) return;
            ++requests;
            const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
            const std::string path = words.size() > 1 ? words[1].toStdString() : "/";
            const auto it = routes.find(path);
            const Route route = it != routes.end() ? it->second : Route{404, {}, "not here", false};
            if (route.silent) return;
            const std::string length = route.endless ? "1000000000000" : std::to_string(route.body.size());
            const std::string reply = "HTTP/1.1 " + std::to_string(route.status) + " X\r\nContent-Length: " +
                                      length + "\r\nConnection: close\r\n" + route.headers + "\r\n" + route.body;
            socket->write(reply.data(), static_cast<qint64>(reply.size()));
            if (!route.endless) {
                socket->disconnectFromHost();
                return;
            }
            socket->setProperty("endless", true);
            topUp(*socket);
        });
        // What reached the kernel: the encrypted bytes over TLS.
        const auto sent = [this, socket](qint64 bytes) {
            written += bytes;
            if (socket->property("endless").toBool()) topUp(*socket);
        };
        if (tls_) {
            connect(socket, &QSslSocket::encryptedBytesWritten, this, sent);
        } else {
            connect(socket, &QSslSocket::bytesWritten, this, sent);
        }
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QSslSocket::errorOccurred, socket, &QObject::deleteLater);
        if (tls_) {
            socket->setLocalCertificate(tls_->first);
            socket->setPrivateKey(tls_->second);
            socket->startServerEncryption();
        }
    }

private:
    // Keeps a little of the endless body queued, so that it goes as fast as it is taken.
    static void topUp(QSslSocket& socket) {
        static const QByteArray chunk(64 * 1024, 'x');
        while (socket.state() == QAbstractSocket::ConnectedState &&
               socket.bytesToWrite() + socket.encryptedBytesToWrite() < 2 * chunk.size())
            socket.write(chunk);
    }

    std::optional<std::pair<QSslCertificate, QSslKey>> tls_;
};

// Page requests of the linux backend against loopback servers of the test's own.
// The test trusts its own certificate through the process's default TLS settings,
// which it sets and restores; the product's checks stay as they are.
class LinuxOpenUrlRealTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QSslSocket::supportsSsl()) ZENT_REAL_TEST_CANNOT_RUN("Qt has no TLS backend here");
        const platform::linuxos::ChildResult made = platform::linuxos::runChild(
            {"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
             "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir.file("key.pem"), "-out", dir.file("cert.pem")},
            {20s, 1u << 20});
        if (!made.exitedWith(0)) ZENT_REAL_TEST_CANNOT_RUN("openssl cannot make a certificate: " + made.err);
        const auto certificates = QSslCertificate::fromPath(QString::fromStdString(dir.file("cert.pem")));
        ASSERT_EQ(certificates.size(), 1);
        certificate = certificates.front();
        QFile keyFile(QString::fromStdString(dir.file("key.pem")));
        ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
        key = QSslKey(&keyFile, QSsl::Rsa);
        ASSERT_FALSE(key.isNull());
        saved = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(saved); }

    void trustTheTestCertificate() {
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    std::unique_ptr<LoopbackWebServer> tlsServer() {
        return std::make_unique<LoopbackWebServer>(std::make_pair(certificate, key));
    }
    // Fetches url and waits for the answer (the event loop runs meanwhile).
    std::optional<UrlAnswer> fetch(const std::string& url, std::chrono::milliseconds timeout = 10s,
                                   std::size_t maxBody = 8192) {
        std::optional<UrlAnswer> answer;
        inet.startOpenURL(UrlRequest{url, timeout, maxBody}, [&](const UrlAnswer& got) { answer = got; });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        QElapsedTimer clock;
        clock.start();
        while (!answer && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return answer;
    }

    // Lets the event loop run for a while.
    static void runFor(std::chrono::milliseconds period) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < period.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limit.count()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TempDir dir;
    QSslCertificate certificate;
    QSslKey key;
    QSslConfiguration saved;
    LinuxInet inet;
};

TEST_F(LinuxOpenUrlRealTest, AnHttpsPageIsFetchedWhole) {
    trustTheTestCertificate();
    auto server = tlsServer();
    server->routes["/"] = {200, "Content-Type: text/plain\r\n", "203.0.113.7\n", false};
    const auto answer = fetch(server->url("/"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->httpStatus, 200);
    EXPECT_EQ(answer->body, "203.0.113.7\n");
}

TEST_F(LinuxOpenUrlRealTest, AnAnswerOtherThan2xxIsAFailure) {
    trustTheTestCertificate();
    auto server = tlsServer();
    server->routes["/gone"] = {404, {}, "203.0.113.7", false};
    server->routes["/busy"] = {503, {}, "try later", false};
    for (const char* path : {"/gone", "/busy"}) {
        const auto answer = fetch(server->url(path));
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(answer->ok) << path;
        EXPECT_TRUE(answer->body.empty());
    }
}

TEST_F(LinuxOpenUrlRealTest, RedirectsAreFollowedOnlyToHttps) {
    trustTheTestCertificate();
    auto server = tlsServer();
    LoopbackWebServer plain(std::nullopt);
    plain.routes["/ip"] = {200, {}, "198.51.100.1", false};
    server->routes["/ip"] = {200, {}, "203.0.113.7", false};
    server->routes["/moved"] = {302, "Location: " + server->url("/ip") + "\r\n", {}, false};
    server->routes["/down"] = {302, "Location: " + plain.url("/ip") + "\r\n", {}, false};
    const auto followed = fetch(server->url("/moved"));
    ASSERT_TRUE(followed.has_value());
    EXPECT_TRUE(followed->ok) << followed->error;
    EXPECT_EQ(followed->body, "203.0.113.7");
    const auto refused = fetch(server->url("/down"));
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(plain.requests, 0);
}

TEST_F(LinuxOpenUrlRealTest, TheBodyIsReadUpToItsLimit) {
    trustTheTestCertificate();
    auto server = tlsServer();
    std::string big;
    for (int n = 0; big.size() < 100000; ++n) big += std::to_string(n) + ",";
    server->routes["/big"] = {200, {}, big, false};
    const auto answer = fetch(server->url("/big"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->body, big.substr(0, 8192));
}

// A fetch that ends before its answer does leaves the connection: after the end the
// server writes at most what was already under way, not the rest of an endless body.
TEST_F(LinuxOpenUrlRealTest, AFetchThatEndsEarlyStopsTheTransfer) {
    constexpr qint64 kMiB = 1 << 20;
    struct Case {
        const char* how;
        std::size_t maxBody;
        bool cancelled;  // as a window that closes does
    };
    const Case cases[] = {{"at the body's limit", 8192, false}, {"cancelled", std::size_t{1} << 30, true}};
    trustTheTestCertificate();
    for (const Case& c : cases) {
        auto server = tlsServer();
        server->routes["/endless"] = {200, {}, {}, false, true};
        std::optional<UrlAnswer> answer;
        qint64 writtenAtEnd = 0;
        const std::uint64_t id = inet.startOpenURL(UrlRequest{server->url("/endless"), 20s, c.maxBody},
                                                   [&](const UrlAnswer& got) {
                                                       answer = got;
                                                       writtenAtEnd = server->written;
                                                   });
        if (c.cancelled) {
            runUntil([&] { return server->written >= 4 * kMiB; });
            ASSERT_GE(server->written, 4 * kMiB) << c.how;
            inet.cancelOpenURL(id);
            writtenAtEnd = server->written;
        } else {
            runUntil([&] { return answer.has_value(); });
            ASSERT_TRUE(answer.has_value()) << c.how;
            EXPECT_TRUE(answer->ok) << c.how << ": " << answer->error;
            EXPECT_EQ(answer->body, std::string(8192, 'x')) << c.how;
        }
        runFor(1500ms);
        EXPECT_LT(server->written - writtenAtEnd, kMiB) << c.how;
        if (c.cancelled) {
            EXPECT_FALSE(answer.has_value());
        }
    }
}

// A redirect's body is never taken: the fetch goes on to the target at its headers,
// and gives up after a few hops.
TEST_F(LinuxOpenUrlRealTest, ARedirectIsFollowedAtItsHeadersAFewHopsAtMost) {
    trustTheTestCertificate();
    auto server = tlsServer();
    server->routes["/ip"] = {200, {}, "203.0.113.7", false};
    server->routes["/endless"] = {302, "Location: /ip\r\n", {}, false, true};
    server->routes["/loop"] = {302, "Location: " + server->url("/loop") + "\r\n", {}, false};
    const auto followed = fetch(server->url("/endless"), 10s);
    ASSERT_TRUE(followed.has_value());
    EXPECT_TRUE(followed->ok) << followed->error;
    EXPECT_EQ(followed->body, "203.0.113.7");
    const qint64 writtenAtEnd = server->written;
    runFor(1500ms);
    EXPECT_LT(server->written - writtenAtEnd, 1 << 20);

    server->requests = 0;
    const auto looped = fetch(server->url("/loop"));
    ASSERT_TRUE(looped.has_value());
    EXPECT_FALSE(looped->ok);
    EXPECT_EQ(server->requests, 6);  // the first and five redirects
}

TEST_F(LinuxOpenUrlRealTest, AServerThatDoesNotAnswerFailsAtTheTimeOut) {
    trustTheTestCertificate();
    auto server = tlsServer();
    server->routes["/silent"] = {200, {}, {}, true};
    QElapsedTimer clock;
    clock.start();
    const auto answer = fetch(server->url("/silent"), 300ms);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(LinuxOpenUrlRealTest, ACertificateThatIsNotTrustedIsAFailure) {
    auto server = tlsServer();
    server->routes["/"] = {200, {}, "203.0.113.7", false};
    const auto answer = fetch(server->url("/"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->body.empty());
}

TEST_F(LinuxOpenUrlRealTest, PlainHttpIsFetchedWhereTheTestAsksForIt) {
    LoopbackWebServer plain(std::nullopt);
    plain.routes["/"] = {200, {}, "198.51.100.1", false};
    const auto answer = fetch(plain.url("/"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->body, "198.51.100.1");
}

TEST_F(LinuxOpenUrlRealTest, AnAddressThatIsNoWebAddressFailsLater) {
    for (const char* url : {"ftp://127.0.0.1/", "not a url", "https://"}) {
        const auto answer = fetch(url);
        ASSERT_TRUE(answer.has_value()) << url;
        EXPECT_FALSE(answer->ok) << url;
    }
}

TEST_F(LinuxOpenUrlRealTest, ACancelledRequestNeverAnswers) {
    trustTheTestCertificate();
    auto server = tlsServer();
    server->routes["/slow"] = {200, {}, {}, true};
    bool answered = false;
    const std::uint64_t id =
        inet.startOpenURL(UrlRequest{server->url("/slow"), 500ms, 8192}, [&](const UrlAnswer&) { answered = true; });
    EXPECT_NE(id, 0u);
    QElapsedTimer clock;
    clock.start();
    while (server->requests == 0 && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    inet.cancelOpenURL(id);
    while (clock.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace zent::test
