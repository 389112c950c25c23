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

namespace {

// Redirects are followed here, not by Qt, which would take a redirect's whole body
// before it goes on: the answer is left as soon as its headers name the target.
constexpr int kMaxRedirects = 5;
// What Qt may hold of a body that has not been read yet.
constexpr qint64 kReadBufferBytes = 64 * 1024;

int httpStatusOf(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccess(int status) { return status >= 200 && status <= 299; }
bool isRedirect(int status) { return status >= 300 && status <= 399; }

}  // namespace

// The requests in progress, each with its time-out. A request ends once: by its
// answer, its time-out, a redirect it does not follow, or a cancel; its reply is
// then aborted and no signal of it is heard any more.
class LinuxInet::UrlFetcher {
public:
    std::uint64_t start(const UrlRequest& request, std::function<void(const UrlAnswer&)> done);
    void cancel(std::uint64_t id);

private:
    struct Pending {
        // The receiver of every connection of ours, so that ending cuts only those
        // and leaves Qt's own, through which the abort reaches the transfer. It holds
        // the timer; both go with deleteLater, since either may be the one signalling.
        QObject* listener = nullptr;
        QTimer* timer = nullptr;
        QPointer<QNetworkReply> reply;
        std::function<void(const UrlAnswer&)> done;
        QByteArray body;
        std::size_t maxBodyBytes = 0;
        int redirects = 0;
    };

    void get(std::uint64_t id, const QUrl& url);
    void headersCame(std::uint64_t id);
    void readBody(std::uint64_t id);
    void finished(std::uint64_t id);
    // Aborts the reply in progress and forgets it.
    static void dropReply(Pending& pending);
    // Ends the request; with an answer, hands it to done.
    void end(std::uint64_t id, const UrlAnswer* answer);
    void fail(std::uint64_t id, std::string reason, int httpStatus = 0) {
        const UrlAnswer answer{false, httpStatus, {}, std::move(reason)};
        end(id, &answer);
    }

    QNetworkAccessManager manager_;
    std::map<std::uint64_t, Pending> pending_;
    std::uint64_t lastId_ = 0;
};

std::uint64_t LinuxInet::UrlFetcher::start(const UrlRequest& request, std::function<void(const UrlAnswer&)> done) {
    const std::uint64_t id = ++lastId_;
    Pending& pending = pending_[id];
    pending.done = std::move(done);
    pending.maxBodyBytes = request.maxBodyBytes;
    pending.listener = new QObject(&manager_);
    pending.timer = new QTimer(pending.listener);
    pending.timer->setSingleShot(true);

    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "https" && scheme != "http")) {
        // Answered from the event loop, as every other answer.
        QObject::connect(pending.timer, &QTimer::timeout, pending.listener,
                         [this, id] { fail(id, "not an http or https address"); });
        pending.timer->start(0);
        return id;
    }
    QObject::connect(pending.timer, &QTimer::timeout, pending.listener,
                     [this, id] { fail(id, "no answer in time"); });
    pending.timer->start(request.timeout);
    get(id, url);
    return id;
}

void LinuxInet::UrlFetcher::get(std::uint64_t id, const QUrl& url) {
    Pending& pending = pending_.at(id);
    QNetworkRequest get(url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zent_Quonda2"));
    QNetworkReply* reply = manager_.get(get);
    reply->setReadBufferSize(kReadBufferBytes);
    pending.reply = reply;
    QObject* listener = pending.listener;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, listener, [this, id] { headersCame(id); });
    QObject::connect(reply, &QNetworkReply::readyRead, listener, [this, id] { readBody(id); });
    QObject::connect(reply, &QNetworkReply::finished, listener, [this, id] { finished(id); });
}

void LinuxInet::UrlFetcher::cancel(std::uint64_t id) { end(id, nullptr); }

// A redirect is followed, or the request fails, before anything of its body is read.
void LinuxInet::UrlFetcher::headersCame(std::uint64_t id) {
    const auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.reply) return;
    Pending& pending = it->second;
    QNetworkReply& reply = *pending.reply;
    const int status = httpStatusOf(reply);
    if (!isRedirect(status)) return;
    const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid() || target.isEmpty()) return fail(id, "HTTP status " + std::to_string(status), status);
    const QUrl next = reply.url().resolved(target);
    if (next.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 || next.host().isEmpty())
        return fail(id, "redirected to an address that is not https", status);
    if (pending.redirects >= kMaxRedirects) return fail(id, "too many redirects", status);
    ++pending.redirects;
    dropReply(pending);
    get(id, next);
}

void LinuxInet::UrlFetcher::readBody(std::uint64_t id) {
    const auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.reply) return;
    Pending& pending = it->second;
    QNetworkReply& reply = *pending.reply;
    const int status = httpStatusOf(reply);
    if (isRedirect(status)) return;  // left at its headers; nothing of it is read
    const auto room = static_cast<qint64>(pending.maxBodyBytes) - pending.body.size();
    if (room > 0) pending.body += reply.read(room);
    if (static_cast<std::size_t>(pending.body.size()) < pending.maxBodyBytes) return;
    // Enough has come: the rest is not read.
    if (!isSuccess(status)) return fail(id, "HTTP status " + std::to_string(status), status);
    const UrlAnswer answer{true, status, pending.body.toStdString(), {}};
    end(id, &answer);
}

void LinuxInet::UrlFetcher::finished(std::uint64_t id) {
    const auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.reply) return;
    Pending& pending = it->second;
    QNetworkReply& reply = *pending.reply;
    const int status = httpStatusOf(reply);
    if (reply.error() != QNetworkReply::NoError) return fail(id, reply.errorString().toStdString(), status);
    if (!isSuccess(status)) return fail(id, "HTTP status " + std::to_string(status), status);
    const auto room = static_cast<qint64>(pending.maxBodyBytes) - pending.body.size();
    if (room > 0) pending.body += reply.read(room);
    const UrlAnswer answer{true, status, pending.body.toStdString(), {}};
    end(id, &answer);
}

void LinuxInet::UrlFetcher::dropReply(Pending& pending) {
    QNetworkReply* reply = pending.reply;
    pending.reply.clear();
    if (reply == nullptr) return;
    QObject::disconnect(reply, nullptr, pending.listener, nullptr);
    reply->abort();
    reply->deleteLater();
}

void LinuxInet::UrlFetcher::end(std::uint64_t id, const UrlAnswer* answer) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending pending = std::move(it->second);
    pending_.erase(it);
    pending.timer->stop();
    dropReply(pending);
    pending.listener->deleteLater();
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
