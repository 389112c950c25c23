#include "LogListView.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace zent::core {
namespace {

// Pixel places of far rows are kept inside what a QRect can hold.
int clampToInt(qint64 value) {
    constexpr qint64 bound = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(value, -bound, bound));
}

}  // namespace

LogListView::LogListView(QWidget* parent) : QAbstractItemView(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionBehavior(SelectRows);
}

void LogListView::setModel(QAbstractItemModel* newModel) {
    disconnect(removedConnection_);
    disconnect(movedConnection_);
    disconnect(layoutConnection_);
    QAbstractItemView::setModel(newModel);
    if (newModel) {
        removedConnection_ = connect(newModel, &QAbstractItemModel::rowsRemoved, this, &LogListView::rowsChanged);
        movedConnection_ = connect(newModel, &QAbstractItemModel::rowsMoved, this, &LogListView::rowsChanged);
        layoutConnection_ = connect(newModel, &QAbstractItemModel::layoutChanged, this, &LogListView::rowsChanged);
    }
    rowsChanged();
}

int LogListView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int LogListView::rowHeight() const {
    if (rowHeight_ <= 0) {
        // Latin and Japanese text both, so that neither is cut off.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = QStringLiteral("Xg使ﾌ");
        const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
        rowHeight_ = std::max({size.height(), fontMetrics().height(), 1});
    }
    return rowHeight_;
}

qint64 LogListView::rowAtY(int y) const {
    const qint64 contentY = static_cast<qint64>(y) + verticalOffset();
    if (contentY < 0) return -1;
    return contentY / rowHeight();
}

QRect LogListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return {};
    const int top = clampToInt(static_cast<qint64>(index.row()) * rowHeight() - verticalOffset());
    return {0, top, viewport()->width(), rowHeight()};
}

void LogListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return;
    const qint64 top = static_cast<qint64>(index.row()) * rowHeight();
    const qint64 bottom = top + rowHeight();
    const qint64 height = viewport()->height();
    qint64 value = verticalOffset();
    switch (hint) {
        case PositionAtTop:
            value = top;
            break;
        case PositionAtBottom:
            value = bottom - height;
            break;
        case PositionAtCenter:
            value = top - (height - rowHeight()) / 2;
            break;
        case EnsureVisible:
            if (top < value)
                value = top;
            else if (bottom > value + height)
                value = bottom - height;
            break;
    }
    verticalScrollBar()->setValue(clampToInt(value));
}

QModelIndex LogListView::indexAt(const QPoint& point) const {
    if (point.x() < 0 || point.x() >= viewport()->width()) return {};
    const qint64 row = rowAtY(point.y());
    if (row < 0 || row >= rows()) return {};
    return model()->index(static_cast<int>(row), 0, rootIndex());
}

void LogListView::reset() {
    QAbstractItemView::reset();
    rowsChanged();
}

QModelIndex LogListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int count = rows();
    if (count == 0) return {};
    const QModelIndex current = currentIndex();
    const int page = std::max(1, viewport()->height() / rowHeight());
    qint64 row = current.isValid() ? current.row() : -1;
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious:
            row = row < 0 ? 0 : row - 1;
            break;
        case MoveDown:
        case MoveNext:
            row = row + 1;
            break;
        case MovePageUp:
            row = row < 0 ? 0 : row - page;
            break;
        case MovePageDown:
            row = row + page;
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = count - 1;
            break;
        case MoveLeft:
        case MoveRight:
            return current;
    }
    return model()->index(static_cast<int>(std::clamp<qint64>(row, 0, count - 1)), 0, rootIndex());
}

int LogListView::horizontalOffset() const { return 0; }

int LogListView::verticalOffset() const { return verticalScrollBar()->value(); }

bool LogListView::isIndexHidden(const QModelIndex&) const { return false; }

void LogListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel()) return;
    const QRect area = rect.normalized();
    const qint64 count = rows();
    const qint64 first = std::max<qint64>(rowAtY(area.top()), 0);
    const qint64 last = std::min(rowAtY(area.bottom()), count - 1);
    QItemSelection selection;
    if (first <= last)
        selection.select(model()->index(static_cast<int>(first), 0, rootIndex()),
                         model()->index(static_cast<int>(last), 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion LogListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex()) continue;
        const QRect first = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect last = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        region += first.united(last).intersected(shown);
    }
    return region;
}

void LogListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex()) return;
    updateGeometries();
    // Rows added below the visible ones need no repaint.
    if (static_cast<qint64>(start) * rowHeight() - verticalOffset() < viewport()->height()) viewport()->update();
}

void LogListView::rowsChanged() {
    updateGeometries();
    viewport()->update();
}

void LogListView::updateGeometries() {
    const qint64 height = viewport()->height();
    const qint64 contents = static_cast<qint64>(rows()) * rowHeight();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(rowHeight());
    bar->setPageStep(clampToInt(std::max<qint64>(height, 1)));
    bar->setRange(0, clampToInt(std::max<qint64>(contents - height, 0)));
    QAbstractItemView::updateGeometries();
}

void LogListView::scrollContentsBy(int dx, int dy) {
    if (std::abs(dy) >= viewport()->height())
        viewport()->update();
    else
        viewport()->scroll(dx, dy);
}

void LogListView::paintEvent(QPaintEvent* event) {
    const int count = rows();
    if (count == 0) return;
    const QRect area = event->rect();
    const qint64 first = std::max<qint64>(rowAtY(area.top()), 0);
    const qint64 last = std::min<qint64>(rowAtY(area.bottom()), count - 1);
    if (first > last) return;

    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State baseState = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selection = selectionModel();
    for (qint64 row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(static_cast<int>(row), 0, rootIndex());
        option.rect = visualRect(index);
        option.state = baseState;
        if (selection && selection->isSelected(index)) option.state |= QStyle::State_Selected;
        if (focus && index == current) option.state |= QStyle::State_HasFocus;
        if (baseState & QStyle::State_Enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void LogListView::changeEvent(QEvent* event) {
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        rowHeight_ = 0;
        rowsChanged();
    }
}

}  // namespace zent::core
