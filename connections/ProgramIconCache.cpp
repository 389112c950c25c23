#include "ProgramIconCache.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

namespace zent::connections {

ProgramIconCache::ProgramIconCache(platform::Shell& shell)
    : shell_(shell), question_(QStringLiteral(":/icons/question.png")) {
    const QIcon fallback = QApplication::style() ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : QIcon();
    generic_ = QIcon::fromTheme(QStringLiteral("application-x-executable"), fallback);
}

const QIcon& ProgramIconCache::iconFor(const std::string& path) {
    if (path.empty()) return question_;
    if (const auto known = icons_.find(path); known != icons_.end()) return known->second;
    return icons_.emplace(path, iconOf(shell_.SHGetFileInfoIcon(path))).first->second;
}

QIcon ProgramIconCache::iconOf(const platform::ProgramIcon& program) const {
    if (!program.themeName.empty()) return QIcon::fromTheme(QString::fromStdString(program.themeName), generic_);
    const QString file = QString::fromStdString(program.file);
    if (!file.isEmpty() && QFileInfo::exists(file)) {
        QIcon fromFile(file);
        if (!fromFile.isNull()) return fromFile;
    }
    return generic_;
}

}  // namespace zent::connections
