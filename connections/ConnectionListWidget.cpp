#include "ConnectionListWidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include "ConnectionViewer.h"
#include "LogStamp.h"
#include "frmMENU.h"

namespace zent::connections {
namespace {

constexpr int kTagRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;  // the path as found, which names the row's icon
constexpr int kColumns = 6;
constexpr int kRemoteHostColumn = 2;
constexpr int kPathColumn = 5;

QString qs(const std::string& text) { return QString::fromStdString(text); }
// Text from outside (program paths, host names) shows on one line as it is: no
// control or format character acts, and in a menu caption "&" stays an "&".
QString shown(const std::string& text) { return qs(core::plainLogText(text)); }
QString caption(const std::string& text) { return shown(text).replace(QLatin1Char('&'), QLatin1String("&&")); }

// The mouse button as the list's release event numbers it.
int buttonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return ConnectionViewer::kRightButton;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

}  // namespace

ConnectionListWidget::ConnectionListWidget(ConnectionViewer& viewer, QTreeWidget& list, QCheckBox& hostAddress,
                                           core::frmMENU& menu, platform::Shell& shell)
    : viewer_(viewer), list_(list), hostAddress_(hostAddress), menu_(menu), icons_(shell) {
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    list_.setSelectionBehavior(QAbstractItemView::SelectRows);
    list_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_.setUniformRowHeights(true);
    list_.setRootIsDecorated(false);
    list_.header()->setStretchLastSection(false);  // every column keeps its width
    // The program column is left-aligned, the other five centred.
    for (int column = 1; column < kColumns; ++column) list_.headerItem()->setTextAlignment(column, Qt::AlignCenter);
    // Sorted by program name, A to Z; a click on a column's caption sorts by it.
    list_.header()->setSortIndicator(0, Qt::AscendingOrder);
    list_.setSortingEnabled(true);
    list_.viewport()->installEventFilter(this);

    connect(&list_, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* item, int) { itemClicked(item); });
    connect(&list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { itemClicked(current); });
    connect(&hostAddress_, &QCheckBox::clicked, this, [this] { viewer_.ResolveHostchk_Click(); });
    // The chosen command runs after the menu has closed.
    connect(menu_.CloseConnection, &QAction::triggered, this, [this] { viewer_.CloseConnection_Click(); },
            Qt::QueuedConnection);
    connect(menu_.CloseProgram, &QAction::triggered, this, [this] { viewer_.CloseProgram_Click(); },
            Qt::QueuedConnection);
    viewer_.setView(this);
}

ConnectionListWidget::~ConnectionListWidget() {
    viewer_.setView(nullptr);
    qDeleteAll(pending_);
}

void ConnectionListWidget::clearRows() {
    byTag_.clear();
    list_.clear();
}

void ConnectionListWidget::setListEnabled(bool enabled) { list_.setEnabled(enabled); }

bool ConnectionListWidget::hostAddressShown() const { return hostAddress_.isChecked(); }

void ConnectionListWidget::beginRebuild() {
    list_.setUpdatesEnabled(false);
    list_.setSortingEnabled(false);
    qDeleteAll(pending_);
    pending_.clear();
    clearRows();
    byTag_.assign(kTcpRowsSize, nullptr);
}

void ConnectionListWidget::addRow(const ConnectionListRow& row) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, shown(row.application));
    // Ports as numbers: they show as decimal text and sort by value.
    item->setData(1, Qt::DisplayRole, static_cast<int>(row.localPort));
    item->setText(kRemoteHostColumn, shown(row.remoteHost));
    item->setData(3, Qt::DisplayRole, static_cast<int>(row.remotePort));
    item->setText(4, qs(row.state));
    item->setText(kPathColumn, shown(row.path));
    item->setData(0, kPathRole, qs(row.path));
    for (int column = 1; column < kColumns; ++column) item->setTextAlignment(column, Qt::AlignCenter);
    item->setData(0, kTagRole, row.tag);
    if (row.tag >= 0 && row.tag < static_cast<int>(byTag_.size())) byTag_[static_cast<std::size_t>(row.tag)] = item;
    pending_.append(item);
}

void ConnectionListWidget::finishRows() {
    // The icons go on before the rows are shown and sorted: a row keeps its icon
    // wherever it moves, and no icon change makes the sorted list re-sort.
    LoadAppIcons();
    ApplyAppIcons();
    list_.addTopLevelItems(pending_);
    pending_.clear();
    list_.setSortingEnabled(true);
}

void ConnectionListWidget::endRebuild() {
    if (!pending_.isEmpty()) finishRows();
    list_.setSortingEnabled(true);
    list_.setUpdatesEnabled(true);
}

void ConnectionListWidget::LoadAppIcons() {
    Iml16.clear();
    Iml16.reserve(static_cast<std::size_t>(pending_.size()));
    for (const QTreeWidgetItem* item : pending_)
        Iml16.push_back(icons_.iconFor(item->data(0, kPathRole).toString().toStdString()));
}

void ConnectionListWidget::ApplyAppIcons() {
    const auto rows = std::min(static_cast<std::size_t>(pending_.size()), Iml16.size());
    for (std::size_t k = 0; k < rows; ++k) pending_[static_cast<qsizetype>(k)]->setIcon(0, Iml16[k]);
}

int ConnectionListWidget::rowCount() const { return list_.topLevelItemCount(); }

int ConnectionListWidget::rowTag(int position) const {
    const QTreeWidgetItem* item = list_.topLevelItem(position);
    return item ? item->data(0, kTagRole).toInt() : -1;
}

void ConnectionListWidget::setRemoteHost(int tag, const std::string& text) {
    if (tag < 0 || tag >= static_cast<int>(byTag_.size())) return;
    if (QTreeWidgetItem* item = byTag_[static_cast<std::size_t>(tag)]) item->setText(kRemoteHostColumn, shown(text));
}

void ConnectionListWidget::popupMenu(const std::string& closeConnection, const std::string& closeProgram,
                                     bool closeProgramEnabled) {
    menu_.CloseProgram->setText(caption(closeProgram));
    menu_.CloseConnection->setText(caption(closeConnection));
    menu_.CloseProgram->setEnabled(closeProgramEnabled);
    menu_.PopMenu.popup(QCursor::pos());
}

void ConnectionListWidget::itemClicked(QTreeWidgetItem* item) {
    if (item) viewer_.ListView5_ItemClick(item->data(0, kTagRole).toInt());
}

bool ConnectionListWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_.viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QTreeWidgetItem* selected = list_.currentItem();
        viewer_.ListView5_MouseUp(buttonCode(mouse->button()), selected != nullptr && selected->isSelected());
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zent::connections
