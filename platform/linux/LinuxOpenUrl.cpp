#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <map>
#include <memory>
#include <string>

#include "LinuxInet.h"

namespace zent::platform::linuxos {

// The requests in progress, each with its time-out. A request ends once: by its
// answer, its time-out, a refused redirect, or a cancel; the reply is then dropped
// and no signal of it is heard any more.
class LinuxInet::UrlFetcher {
public:
    std::uint64_t start(const UrlRequest& request, std::function<void(const UrlAnswer&)> done);
    void cancel(std::uint64_t id);

private:
    struct Pending {
        QPointer<QNetworkReply> reply;
        QTimer* timer = nullptr;  // dropped with deleteLater: it may be the one signalling
        std::function<void(const UrlAnswer&)> done;
        QByteArray body;
        std::size_t maxBodyBytes = 0;
    };

    void readBody(std::uint64_t id);
    void finished(std::uint64_t id);
    // Ends the request; with an answer, hands it to done.
    void end(std::uint64_t id, const UrlAnswer* answer);
    static UrlAnswer failure(std::string reason, int httpStatus = 0) { return {false, httpStatus, {}, std::move(reason)}; }

    QNetworkAccessManager manager_;
    std::map<std::uint64_t, Pending> pending_;
    std::uint64_t lastId_ = 0;
};

namespace {

int httpStatusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }

}  // namespace

std::uint64_t LinuxInet::UrlFetcher::start(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) {
    const std::uint64_t id = ++lastId_;
    Pending& pending = pending_[id];
    pending.done = std::move(done);
    pending.maxBodyBytes = request.maxBodyBytes;
    pending.timer = new QTimer(&manager_);
    pending.timer->setSingleShot(true);

    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "https" && scheme != "http")) {
        // Answered from the event loop, as every other answer.
        QObject::connect(pending.timer, &QTimer::timeout, [this, id] {
            const UrlAnswer answer = failure("not an http or https address");
            end(id, &answer);
        });
        pending.timer->start(0);
        return id;
    }

    QNetworkRequest get(url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    get.setMaximumRedirectsAllowed(5);
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zent_Quonda2"));
    QNetworkReply* reply = manager_.get(get);
    pending.reply = reply;

    QObject::connect(reply, &QNetworkReply::redirected, reply, [this, id, reply](const QUrl& target) {
        if (target.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0) {
            emit reply->redirectAllowed();
            return;
        }
        const UrlAnswer answer = failure("redirected to an address that is not https");
        end(id, &answer);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, id] { readBody(id); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, id] { finished(id); });
    QObject::connect(pending.timer, &QTimer::timeout, [this, id] {
        const UrlAnswer answer = failure("no answer in time");
        end(id, &answer);
    });
    pending.timer->start(request.timeout);
    return id;
}

void LinuxInet::UrlFetcher::cancel(std::uint64_t id) { end(id, nullptr); }

void LinuxInet::UrlFetcher::readBody(std::uint64_t id) {
    const auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.reply) return;
    Pending& pending = it->second;
    QNetworkReply& reply = *pending.reply;
    const int status = httpStatusOf(reply);
    if (status >= 300 && status <= 399) {
        reply.readAll();  // a redirect's own body
        return;
    }
    const auto room = static_cast<qint64>(pending.maxBodyBytes) - pending.body.size();
    if (room > 0) pending.body += reply.read(room);
    if (static_cast<std::size_t>(pending.body.size()) < pending.maxBodyBytes) return;
    // Enough has come: the rest is not read.
    const UrlAnswer answer = isSuccess(status)
                                 ? UrlAnswer{true, status, pending.body.toStdString(), {}}
                                 : failure("HTTP status " + std::to_string(status), status);
    end(id, &answer);
}

void LinuxInet::UrlFetcher::finished(std::uint64_t id) {
    const auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.reply) return;
    Pending& pending = it->second;
    QNetworkReply& reply = *pending.reply;
    const int status = httpStatusOf(reply);
    if (reply.error() != QNetworkReply::NoError) {
        const UrlAnswer answer = failure(reply.errorString().toStdString(), status);
        end(id, &answer);
        return;
    }
    if (!isSuccess(status)) {
        const UrlAnswer answer = failure("HTTP status " + std::to_string(status), status);
        end(id, &answer);
        return;
    }
    const auto room = static_cast<qint64>(pending.maxBodyBytes) - pending.body.size();
    if (room > 0) pending.body += reply.read(room);
    const UrlAnswer answer{true, status, pending.body.toStdString(), {}};
    end(id, &answer);
}

void LinuxInet::UrlFetcher::end(std::uint64_t id, const UrlAnswer* answer) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending pending = std::move(it->second);
    pending_.erase(it);
    pending.timer->stop();
    QObject::disconnect(pending.timer, nullptr, nullptr, nullptr);
    pending.timer->deleteLater();
    if (pending.reply) {
        QNetworkReply* reply = pending.reply;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    if (answer != nullptr && pending.done) pending.done(*answer);
}

std::uint64_t LinuxInet::startOpenURL(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) {
    if (!fetcher_) fetcher_ = std::make_shared<UrlFetcher>();
    return fetcher_->start(request, std::move(done));
}

void LinuxInet::cancelOpenURL(std::uint64_t id) {
    if (fetcher_) fetcher_->cancel(id);
}

}  // namespace zent::platform::linuxos
