#include "LogModel.h"

namespace zent::core {

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || index.row() < 0 ||
        static_cast<std::size_t>(index.row()) >= lines_.size())
        return {};
    return QString::fromStdString(lines_[static_cast<std::size_t>(index.row())]);
}

void LogModel::append(const std::string& line) {
    const int row = static_cast<int>(lines_.size());
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(line);
    endInsertRows();
}

void LogModel::replaceAll(std::vector<std::string> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void LogModel::clear() { replaceAll({}); }

}  // namespace zent::core
