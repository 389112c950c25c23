#pragma once
#include <QList>
#include <QObject>
#include <vector>

#include "ConnectionListView.h"
#include "ProgramIconCache.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace zent::core {
class frmMENU;
}

namespace zent::connections {

class ConnectionViewer;

// The connection list on screen: ListView5 with its columns, sorting and icons, the
// host-IP check box, and the popup menu of frmMENU. It shows what the viewer asks
// and hands the user's clicks to it.
class ConnectionListWidget final : public QObject, public ConnectionListView {
    Q_OBJECT
public:
    ConnectionListWidget(ConnectionViewer& viewer, QTreeWidget& list, QCheckBox& hostAddress, core::frmMENU& menu,
                         platform::Shell& shell);
    ~ConnectionListWidget() override;

    void clearRows() override;
    void setListEnabled(bool enabled) override;
    bool hostAddressShown() const override;
    void beginRebuild() override;
    void addRow(const ConnectionListRow& row) override;
    void finishRows() override;
    void endRebuild() override;
    int rowCount() const override;
    int rowTag(int position) const override;
    void setRemoteHost(int tag, const std::string& text) override;
    void popupMenu(const std::string& closeConnection, const std::string& closeProgram,
                   bool closeProgramEnabled) override;

    ProgramIconCache& icons() { return icons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The image list: one icon per new row, then given to the rows.
    void LoadAppIcons();
    void ApplyAppIcons();
    void itemClicked(QTreeWidgetItem* item);

    ConnectionViewer& viewer_;
    QTreeWidget& list_;
    QCheckBox& hostAddress_;
    core::frmMENU& menu_;
    ProgramIconCache icons_;
    QList<QTreeWidgetItem*> pending_;          // rows of the running rebuild, not shown yet
    std::vector<QTreeWidgetItem*> byTag_;      // the list's rows by their record's index
    std::vector<QIcon> Iml16;
};

}  // namespace zent::connections
