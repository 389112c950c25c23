#include "TcpTable.h"

#include <algorithm>
#include <string>

namespace zent::connections {

bool TcpTable::FetchTcpTable() {
    spare_.clear();
    if (ipHelper_.AllocateAndGetTcpExTableFromStack(spare_) != 0) return false;
    return takeFetched();
}

bool TcpTable::fetchCurrentTable() {
    spare_.clear();
    if (ipHelper_.GetCurrentTcpExTable(spare_) != 0) return false;
    takeFetched();
    return true;
}

bool TcpTable::takeFetched() {
    std::swap(current_, spare_);
    hasTable_ = true;
    ownersResolved_ = false;
    TcpRowCount = static_cast<std::int32_t>(std::min<std::size_t>(current_.size(), INT32_MAX));
    if (current_.size() > static_cast<std::size_t>(kTcpRowsSize)) current_.resize(kTcpRowsSize);
    if (TcpRowCount == 0) return false;
    const bool changed = TcpRowCount != PrevTcpRowCount;
    PrevTcpRowCount = TcpRowCount;
    return changed;
}

void TcpTable::resolveOwners() {
    if (!hasTable_ || ownersResolved_) return;
    ownersResolved_ = true;
    ipHelper_.ResolveTcpOwners(current_);
}

void TcpTable::recreateRows() { TcpRows.assign(kTcpRowsSize, TcpRow{}); }

void TcpTable::FillConnectionArray(TimedYield& yield) {
    const int limit = std::min(TcpRowLimit(), static_cast<int>(current_.size()) - 1);
    for (int i = 0; i <= limit && i < static_cast<int>(TcpRows.size()); ++i) {
        const auto& source = current_[static_cast<std::size_t>(i)];
        if (source.dwLocalPort != 0 || source.dwRemoteAddr != 0 || source.dwRemotePort != 0 ||
            source.dwProcessId != 0) {
            TcpRow& target = TcpRows[static_cast<std::size_t>(i)];
            target.State = std::to_string(source.dwState);
            target.LocalAddr = source.dwLocalAddr;
            target.LocalPort = source.dwLocalPort;
            target.RemoteAddr = source.dwRemoteAddr;
            target.RemotePort = source.dwRemotePort;
            target.ProcessId = static_cast<std::int32_t>(source.dwProcessId);
            target.cookie = source.cookie;
            target.inode = source.inode;
        }
        yield();
    }
}

int TcpTable::TcpRowLimit() const { return std::min(TcpRowCount - 1, kTcpRowsSize - 1); }

std::optional<TcpRow> TcpTable::row(int index) const {
    if (index < 0 || index >= static_cast<int>(TcpRows.size())) return std::nullopt;
    return TcpRows[static_cast<std::size_t>(index)];
}

bool TcpTable::DeleteTcpConnection(const std::optional<TcpRow>& target) {
    if (!target) return false;
    platform::MibTcpRow record;
    record.dwState = platform::MIB_TCP_STATE_DELETE_TCB;
    record.dwLocalAddr = target->LocalAddr;
    record.dwLocalPort = target->LocalPort;
    record.dwRemoteAddr = target->RemoteAddr;
    record.dwRemotePort = target->RemotePort;
    record.cookie = target->cookie;
    return ipHelper_.SetTcpEntry(record) == 0;
}

}  // namespace zent::connections
