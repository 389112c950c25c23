#pragma once
#include <QAbstractListModel>
#include <QStringList>
#include <string>
#include <vector>

namespace zent::core {

// The lines of the log view. Lines are only appended or all replaced. The line
// store is current at once; the views hear of appended lines once per event-loop
// turn (or earlier, through publishAppended), in one insertion, so a tick that
// appends many lines costs the views one update.
class LogModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // The rows the views have been told of.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void append(const std::string& line);
    void replaceAll(std::vector<std::string> lines);
    void clear();
    // Tells the views now of the lines appended since they were last told.
    void publishAppended();

    // The line store, appended lines included whether published or not.
    std::size_t size() const { return lines_.size(); }
    const std::string& line(std::size_t i) const { return lines_[i]; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
    std::size_t published_ = 0;  // lines_[0, published_) are the views' rows
    bool publishQueued_ = false;
};

}  // namespace zent::core
