#pragma once
#include <QAbstractListModel>
#include <QStringList>
#include <string>
#include <vector>

namespace zent::core {

// The lines of the log view. Lines are only appended or all removed, so a list
// model keeps tens of thousands of them cheap to add and to show.
class LogModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void append(const std::string& line);
    void replaceAll(std::vector<std::string> lines);
    void clear();
    std::size_t size() const { return lines_.size(); }
    const std::string& line(std::size_t i) const { return lines_[i]; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace zent::core
