#include "LogModel.h"

#include <QMetaObject>

namespace zent::core {

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(published_);
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= published_)
        return {};
    return QString::fromStdString(lines_[static_cast<std::size_t>(index.row())]);
}

void LogModel::append(const std::string& line) {
    lines_.push_back(line);
    if (publishQueued_) return;
    publishQueued_ = true;
    // Runs at the next turn of the event loop; dropped with the model.
    QMetaObject::invokeMethod(
        this,
        [this] {
            publishQueued_ = false;
            publishAppended();
        },
        Qt::QueuedConnection);
}

void LogModel::publishAppended() {
    if (published_ >= lines_.size()) return;
    beginInsertRows(QModelIndex(), static_cast<int>(published_), static_cast<int>(lines_.size() - 1));
    published_ = lines_.size();
    endInsertRows();
}

void LogModel::replaceAll(std::vector<std::string> lines) {
    // The reset covers lines still waiting to be published: the views read the new
    // store whole, and a publication queued before finds nothing left to add.
    beginResetModel();
    lines_ = std::move(lines);
    published_ = lines_.size();
    endResetModel();
}

void LogModel::clear() { replaceAll({}); }

}  // namespace zent::core
