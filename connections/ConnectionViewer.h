#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CDictionary.h"
#include "ConnectionListView.h"
#include "TcpTable.h"

namespace zent::core {
class MonitorCore;
}

namespace zent::connections {

// The connection viewer: the watcher that follows the TCP table, the rebuild of the
// connection list, the host-name pass, and the two commands of the list's popup
// menu. It talks to the list on screen only through ConnectionListView, and to the
// monitor core through its hooks (the watcher tick, the cache save at exit).
class ConnectionViewer {
public:
    static constexpr int kRightButton = 2;

    explicit ConnectionViewer(core::MonitorCore& core);
    ~ConnectionViewer();
    ConnectionViewer(const ConnectionViewer&) = delete;
    ConnectionViewer& operator=(const ConnectionViewer&) = delete;

    void setView(ConnectionListView* view) { view_ = view; }

    // The watcher's tick: nothing while a rebuild runs; else the online state.
    void Timer3_Timer();
    // Offline empties and disables the list; back online enables it; while online the
    // list is rebuilt whenever the TCP table's row count changed.
    void NotOnline(bool Online);
    void RefreshList();
    // The box was clicked: unless a rebuild runs, the list is rebuilt from the table
    // as it is now.
    void ResolveHostchk_Click();
    // Fills the remote-host cells with names: cached ones at once, others when their
    // lookups answer (the rows show "読込み中..." until then).
    void ResolveHostNames();

    // The row with this tag was clicked: its record becomes the selection.
    void ListView5_ItemClick(int tag);
    // A button was released over the list: the right one pops up the menu for the
    // selection when a row is selected, and freezes the target of its commands.
    void ListView5_MouseUp(int button, bool rowSelected);
    void CloseConnection_Click();
    void CloseProgram_Click();

    // The host-name cache, created on first use.
    CDictionary& iphDNS();
    bool hasHostCache() const { return dns_ != nullptr; }

    TcpTable table;
    bool Refreshing = false;
    // The selection of the last item click.
    std::int32_t TVHost = 0;
    std::string TVPath;
    std::int32_t TVTAG = 0;
    std::int32_t TVPI = 0;
    // Long walks yield once this much time has passed (0: at every item).
    std::chrono::steady_clock::duration yieldEvery = std::chrono::milliseconds(4);

private:
    void showResult(bool ok, const char* succeeded, const char* failed);

    core::MonitorCore& core_;
    ConnectionListView* view_ = nullptr;
    std::unique_ptr<CDictionary> dns_;
    std::optional<TcpRow> selected_;    // the record of the row last clicked
    std::optional<TcpRow> menuTarget_;  // what the popped-up menu's commands act on
    std::string menuPath_;
    std::uint64_t generation_ = 0;      // counts the list's clearings
};

}  // namespace zent::connections
