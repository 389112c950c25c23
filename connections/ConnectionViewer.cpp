#include "ConnectionViewer.h"

#include <exception>
#include <vector>

#include "AddressText.h"
#include "ConnectionTexts.h"
#include "FileNameFromPath.h"
#include "MonitorCore.h"
#include "ProcessNames.h"

namespace zent::connections {
namespace {

// A failing step is skipped and the rebuild goes on.
template <class Step>
void step(Step&& run) {
    try {
        run();
    } catch (const std::exception&) {
    }
}

}  // namespace

ConnectionViewer::ConnectionViewer(core::MonitorCore& core) : table(*core.platform.ipHelper), core_(core) {
    core_.watchConnections = [this] { Timer3_Timer(); };
    core_.writeHostCache = [this] { iphDNS().WriteCache(); };
    core_.removeCacheTemporaries = [this] { removeInterruptedCacheSaves(core_.platform, core_.g.AppDir); };
}

ConnectionViewer::~ConnectionViewer() {
    core_.watchConnections = nullptr;
    core_.writeHostCache = nullptr;
    core_.removeCacheTemporaries = nullptr;
}

void ConnectionViewer::Timer3_Timer() {
    if (Refreshing) return;
    NotOnline(core_.IsOnline());
}

void ConnectionViewer::NotOnline(bool Online) {
    bool& lastOnline = core_.form2.LastOnline;
    if (!Online) {
        if (!lastOnline) return;
        ++generation_;
        if (view_) {
            view_->clearRows();
            view_->setListEnabled(false);
        }
        lastOnline = false;
        return;
    }
    if (!lastOnline) {
        if (view_) view_->setListEnabled(true);
        lastOnline = true;
        return;
    }
    if (table.FetchTcpTable()) RefreshList();
}

void ConnectionViewer::RefreshList() {
    if (!view_ || Refreshing) return;
    Refreshing = true;
    ++generation_;
    // Whatever fails on the way, the list repaints again and the flag is cleared.
    struct Finish {
        ConnectionViewer& viewer;
        ~Finish() {
            step([this] { viewer.view_->endRebuild(); });
            viewer.Refreshing = false;
        }
    } finish{*this};

    TimedYield yield(*core_.platform.pump, yieldEvery);
    step([this] { view_->beginRebuild(); });
    step([this] { table.recreateRows(); });
    step([this] { table.resolveOwners(); });
    step([&] { table.FillConnectionArray(yield); });
    step([&] { FillProcessNames(table.TcpRows, table.TcpRowLimit(), *core_.platform.processes, yield); });
    const int limit = table.TcpRowLimit();
    for (int i = 0; i <= limit && i < static_cast<int>(table.TcpRows.size()); ++i) {
        const TcpRow& record = table.TcpRows[static_cast<std::size_t>(i)];
        // LISTEN rows are not listed, nor records that no table row filled.
        if (record.State == "2" || record.State.empty()) continue;
        step([&] { view_->addRow(listRowFor(record, i, view_->hostAddressShown())); });
        yield();
    }
    step([this] { view_->finishRows(); });
    step([this] { ResolveHostNames(); });
}

void ConnectionViewer::ResolveHostchk_Click() {
    if (Refreshing) return;
    // The watcher's rows may be up to a second old; a rebuild of its own shows the
    // table as it is now. Offline, and before the watcher's first fetch, it shows the
    // table last fetched.
    if (table.hasTable() && core_.form2.LastOnline) step([this] { table.fetchCurrentTable(); });
    RefreshList();
}

void ConnectionViewer::ResolveHostNames() {
    if (!view_ || view_->hostAddressShown()) return;
    // Tags in list order as the pass begins: a re-sort meanwhile moves no row twice.
    std::vector<int> tags;
    for (int k = 0, n = view_->rowCount(); k < n; ++k) tags.push_back(view_->rowTag(k));
    const auto generation = generation_;
    // Rows of earlier passes are gone: their waits for slow lookups go too, so that a
    // resolver that does not answer cannot make them pile up pass after pass.
    if (dns_) dns_->dropWaiters();
    TimedYield yield(*core_.platform.pump, yieldEvery);
    for (const int tag : tags) {
        yield();
        if (generation != generation_ || !view_) return;
        const auto record = table.row(tag);
        if (!record) continue;
        const std::string ip = IpToText(record->RemoteAddr);
        // The box checked during the pass: the remaining rows show their addresses.
        if (view_->hostAddressShown()) {
            view_->setRemoteHost(tag, ip);
            continue;
        }
        iphDNS().CheckDictionary(ip, [this, generation, tag](const std::string& name) {
            if (generation == generation_ && view_) view_->setRemoteHost(tag, name);
        });
    }
}

CDictionary& ConnectionViewer::iphDNS() {
    if (!dns_) {
        // Set before the load yields, so a use meanwhile finds this one.
        dns_ = std::make_unique<CDictionary>(core_.platform, core_.g.AppDir);
        dns_->loadFile();
    }
    return *dns_;
}

void ConnectionViewer::ListView5_ItemClick(int tag) {
    selected_ = table.row(tag);
    if (selected_) {
        TVHost = static_cast<std::int32_t>(selected_->RemoteAddr);
        TVPath = selected_->Path;
    }
    TVTAG = tag;
    if (selected_) TVPI = selected_->ProcessId;
}

void ConnectionViewer::ListView5_MouseUp(int button, bool rowSelected) {
    if (button != kRightButton || !rowSelected || !view_) return;
    menuTarget_ = selected_;
    menuPath_ = TVPath;
    const std::string name = GetFileNameFromPath(TVPath);
    view_->popupMenu(texts::CloseConnectionCaption + name, texts::CloseProgramCaption + name, !TVPath.empty());
}

void ConnectionViewer::CloseConnection_Click() {
    const bool ok = table.DeleteTcpConnection(menuTarget_);
    showResult(ok, texts::CloseSucceeded, texts::CloseFailed);
}

void ConnectionViewer::CloseProgram_Click() {
    const bool ok = menuTarget_ && KillProcess(*core_.platform.processes, menuTarget_->ProcessId, menuTarget_->startTime,
                                               menuTarget_->inode, menuTarget_->Path);
    showResult(ok, texts::TerminateSucceeded, texts::TerminateFailed);
}

void ConnectionViewer::showResult(bool ok, const char* succeeded, const char* failed) {
    const std::string name = GetFileNameFromPath(menuPath_);
    core_.platform.shell->MessageBox(texts::ResultPrefix + name + (ok ? succeeded : failed), texts::AppTitle,
                                     platform::MB_OK);
}

}  // namespace zent::connections
