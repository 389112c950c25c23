#include "SmbStatusParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

namespace zent::platform::linuxos {
namespace {

constexpr std::uint32_t PERM_FILE_READ = 0x1;
constexpr std::uint32_t PERM_FILE_WRITE = 0x2;
constexpr std::uint32_t FILE_READ_DATA = 0x1;
constexpr std::uint32_t FILE_WRITE_DATA = 0x2;
constexpr std::uint32_t FILE_APPEND_DATA = 0x4;

QJsonValue member(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)); }

// Calls f(key, entry) for each object entry of a section that is either an object
// keyed by id or an array (key empty). False when the section has another type.
template <class F>
bool forEachEntry(const QJsonValue& section, F&& f) {
    if (section.isUndefined() || section.isNull()) return true;
    if (section.isObject()) {
        const QJsonObject object = section.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.value().isObject()) f(it.key(), it.value().toObject());
        }
        return true;
    }
    if (section.isArray()) {
        const QJsonArray array = section.toArray();
        for (const QJsonValue& value : array) {
            if (value.isObject()) f(QString(), value.toObject());
        }
        return true;
    }
    return false;
}

std::optional<QString> textField(const QJsonObject& object, const char* key) {
    const QJsonValue value = member(object, key);
    if (value.isString()) return value.toString();
    return std::nullopt;
}

std::optional<std::string> utf8(const std::optional<QString>& value) {
    if (!value) return std::nullopt;
    return value->toStdString();
}

// A whole number given as a JSON number or as decimal text (Samba prints ids as text).
std::optional<std::int64_t> integer(const QJsonValue& value) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::floor(number) || std::fabs(number) > 9.0e15) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.isString()) {
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok, 10);
        if (ok) return number;
    }
    return std::nullopt;
}

// Text that names an id, whether Samba printed it as text or as a number.
QString idText(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (const auto number = integer(value)) return QString::number(*number);
    return QString();
}

std::optional<std::int64_t> epochSeconds(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    return time.toSecsSinceEpoch();
}

std::uint32_t clampSeconds(std::int64_t seconds) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(seconds, 0, std::numeric_limits<std::uint32_t>::max()));
}

// The process that serves an entry: "server_id": {"pid": "123", "unique_id": "..."}.
struct ServerKey {
    std::int64_t pid = 0;
    QString uniqueId;
};

ServerKey serverOf(const QJsonObject& entry) {
    ServerKey key;
    const QJsonValue server = member(entry, "server_id");
    const QJsonObject holder = server.isObject() ? server.toObject() : entry;
    if (const auto pid = integer(member(holder, "pid")); pid && *pid > 0) key.pid = *pid;
    key.uniqueId = idText(member(holder, "unique_id"));
    return key;
}

bool sameServer(const ServerKey& a, const ServerKey& b) {
    if (a.pid == 0 || a.pid != b.pid) return false;
    return a.uniqueId.isEmpty() || b.uniqueId.isEmpty() || a.uniqueId == b.uniqueId;
}

std::uint32_t permissionsOf(const QJsonObject& open) {
    const QJsonValue access = member(open, "access_mask");
    if (!access.isObject()) return 0;
    const QJsonObject mask = access.toObject();
    std::uint32_t bits = 0;
    bool ok = false;
    const QString hex = member(mask, "hex").toString();
    const std::uint32_t parsed = hex.toUInt(&ok, 16);
    if (ok) {
        bits = parsed;
    } else {
        if (member(mask, "READ_DATA").toBool()) bits |= FILE_READ_DATA;
        if (member(mask, "WRITE_DATA").toBool()) bits |= FILE_WRITE_DATA;
        if (member(mask, "APPEND_DATA").toBool()) bits |= FILE_APPEND_DATA;
    }
    std::uint32_t permissions = 0;
    if (bits & FILE_READ_DATA) permissions |= PERM_FILE_READ;
    if (bits & (FILE_WRITE_DATA | FILE_APPEND_DATA)) permissions |= PERM_FILE_WRITE;
    return permissions;
}

std::optional<QString> pathOf(const QString& key, const QJsonObject& file) {
    const auto servicePath = textField(file, "service_path");
    const auto fileName = textField(file, "filename");
    if (servicePath && fileName && !servicePath->isEmpty()) {
        return servicePath->endsWith(QLatin1Char('/')) ? *servicePath + *fileName
                                                       : *servicePath + QLatin1Char('/') + *fileName;
    }
    if (!key.isEmpty()) return key;
    return fileName;
}

struct Parsed {
    SmbSession session;
    ServerKey server;
    std::int64_t uid = -1;
};

}  // namespace

std::string SmbStatusParser::addressFromHost(std::string_view host) {
    QString rest = QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())).trimmed();
    const bool v4 = rest.startsWith(QLatin1String("ipv4:"));
    const bool v6 = rest.startsWith(QLatin1String("ipv6:"));
    if (v4 || v6) {
        rest = rest.mid(5);
        // A trailing ":port".
        const auto colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            bool isPort = false;
            rest.mid(colon + 1).toUInt(&isPort, 10);
            if (isPort) rest = rest.left(colon);
        }
    }
    if (rest.startsWith(QLatin1Char('[')) && rest.endsWith(QLatin1Char(']'))) rest = rest.mid(1, rest.size() - 2);
    if (rest.startsWith(QLatin1String("::ffff:"), Qt::CaseInsensitive) && rest.contains(QLatin1Char('.'))) {
        rest = rest.mid(7);
    }
    if (!v4 && !v6 && rest.count(QLatin1Char(':')) == 1 && rest.contains(QLatin1Char('.'))) {
        rest = rest.left(rest.indexOf(QLatin1Char(':')));  // "192.0.2.7:41234"
    }
    return rest.toStdString();
}

std::optional<SmbStatusReport> SmbStatusParser::parse(std::string_view output, std::int64_t nowSeconds) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(output.data(), static_cast<qsizetype>(output.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue sessionsSection = member(root, "sessions");
    const QJsonValue tconsSection = member(root, "tcons");
    const QJsonValue filesSection = member(root, "open_files");
    if (sessionsSection.isUndefined() && tconsSection.isUndefined() && filesSection.isUndefined()) return std::nullopt;
    const std::int64_t now = epochSeconds(member(root, "timestamp")).value_or(nowSeconds);

    // The earliest tree connect of each session gives the time since it began.
    std::map<QString, std::int64_t> firstConnect;
    const bool tconsOk = forEachEntry(tconsSection, [&](const QString&, const QJsonObject& tcon) {
        const QString sessionId = idText(member(tcon, "session_id"));
        const auto at = epochSeconds(member(tcon, "connected_at"));
        if (sessionId.isEmpty() || !at) return;
        auto [it, inserted] = firstConnect.emplace(sessionId, *at);
        if (!inserted) it->second = std::min(it->second, *at);
    });

    std::vector<Parsed> sessions;
    const bool sessionsOk = forEachEntry(sessionsSection, [&](const QString& key, const QJsonObject& entry) {
        Parsed parsed;
        SessionInfo2& info = parsed.session.info;
        // Samba reports the NetBIOS name in lower case; NetBIOS names are upper case.
        std::optional<QString> machine = textField(entry, "remote_machine");
        if (!machine || machine->isEmpty()) {
            if (const auto host = textField(entry, "hostname")) {
                const QByteArray bytes = host->toUtf8();
                machine = QString::fromStdString(addressFromHost(std::string_view(bytes.data(), bytes.size())));
            }
        }
        if (machine) info.sesi2_cname = machine->toUpper().toStdString();
        info.sesi2_username = utf8(textField(entry, "username"));
        info.sesi2_cltype_name = utf8(textField(entry, "session_dialect"));
        QString sessionId = idText(member(entry, "session_id"));
        if (sessionId.isEmpty()) sessionId = key;
        if (const auto it = firstConnect.find(sessionId); !sessionId.isEmpty() && it != firstConnect.end()) {
            info.sesi2_time = clampSeconds(now - it->second);
        }
        parsed.server = serverOf(entry);
        parsed.session.serverPid = parsed.server.pid;
        parsed.uid = integer(member(entry, "uid")).value_or(-1);
        sessions.push_back(std::move(parsed));
    });

    // The sessions that each smbd serves, in the report's order.
    std::unordered_map<std::int64_t, std::vector<Parsed*>> sessionsByPid;
    for (Parsed& parsed : sessions) {
        if (parsed.server.pid != 0) sessionsByPid[parsed.server.pid].push_back(&parsed);
    }

    SmbStatusReport report;
    const bool filesOk = forEachEntry(filesSection, [&](const QString& key, const QJsonObject& file) {
        const std::optional<std::string> path = utf8(pathOf(key, file));
        bool anyOpen = false;
        forEachEntry(member(file, "opens"), [&](const QString&, const QJsonObject& open) {
            anyOpen = true;
            FileInfo3 record;
            record.fi3_pathname = path;
            record.fi3_id = static_cast<std::uint32_t>(integer(member(open, "share_file_id")).value_or(0));
            record.fi3_permissions = permissionsOf(open);
            // The user is that of the session which the same smbd serves; when it
            // serves several, the one whose uid opened the file.
            const ServerKey server = serverOf(open);
            const auto uid = integer(member(open, "uid"));
            Parsed* holder = nullptr;
            if (const auto served = sessionsByPid.find(server.pid); served != sessionsByPid.end()) {
                for (Parsed* candidate : served->second) {
                    if (!sameServer(candidate->server, server)) continue;
                    if (holder == nullptr) holder = candidate;
                    if (uid && candidate->uid == *uid) {
                        holder = candidate;
                        break;
                    }
                }
            }
            if (holder != nullptr) {
                record.fi3_username = holder->session.info.sesi2_username;
                ++holder->session.info.sesi2_num_opens;
            } else {
                record.fi3_username = utf8(textField(open, "username"));
            }
            report.openFiles.push_back(std::move(record));
        });
        if (!anyOpen) {
            FileInfo3 record;
            record.fi3_pathname = path;
            report.openFiles.push_back(std::move(record));
        }
    });
    if (!tconsOk || !sessionsOk || !filesOk) return std::nullopt;

    report.sessions.reserve(sessions.size());
    for (auto& parsed : sessions) report.sessions.push_back(std::move(parsed.session));
    return report;
}

}  // namespace zent::platform::linuxos
