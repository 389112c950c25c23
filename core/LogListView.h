#pragma once
#include <QAbstractItemView>

namespace zent::core {

// The list of the log view: one text row per model row, all rows of one height,
// the rows clipped at the view's right edge. Row places follow from the row
// number alone, so adding rows, finding a row and scrolling to it cost the same
// at any length, and painting touches only the rows on screen.
class LogListView final : public QAbstractItemView {
    Q_OBJECT
public:
    explicit LogListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;
    // The height of every row, in pixels.
    int rowHeight() const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int rows() const;
    // The row at a viewport height, unclamped.
    qint64 rowAtY(int y) const;
    void rowsChanged();

    mutable int rowHeight_ = 0;  // 0 until measured; font and style changes measure again
    QMetaObject::Connection removedConnection_;
    QMetaObject::Connection movedConnection_;
    QMetaObject::Connection layoutConnection_;
};

}  // namespace zent::core
