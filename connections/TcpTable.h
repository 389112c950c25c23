#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "IpHelper.h"
#include "TcpRow.h"
#include "TimedYield.h"

namespace zent::connections {

// The TCP table as last fetched, and the connection records copied from it.
class TcpTable {
public:
    explicit TcpTable(platform::IpHelper& ipHelper) : ipHelper_(ipHelper) {}

    // Fetches a new table; true when it has rows and their number differs from the
    // previous fetch that had rows. A failed fetch changes nothing.
    bool FetchTcpTable();
    // Fetches the table as it is now, every row current, for a rebuild that no change
    // of the row count asked for; true when it was fetched. A failed fetch changes nothing.
    bool fetchCurrentTable();
    // Fills the owner of each row that may be listed, once per fetched table.
    void resolveOwners();
    // Re-creates TcpRows with indices 0 to 2000, all empty.
    void recreateRows();
    // Copies rows 0 to TcpRowLimit into TcpRows, leaving empty the rows whose local
    // port, remote address, remote port and process id are all 0.
    void FillConnectionArray(TimedYield& yield);
    // The last index to consider: the smaller of the row count - 1 and 2000.
    int TcpRowLimit() const;
    // The record at index, when TcpRows has one there.
    std::optional<TcpRow> row(int index) const;
    // Closes the connection a record was taken from: by its addresses, ports and
    // socket cookie, so a newer connection on the same addresses is never closed.
    // False without a platform call when there is no record.
    bool DeleteTcpConnection(const std::optional<TcpRow>& target);

    std::int32_t TcpRowCount = 0;
    std::int32_t PrevTcpRowCount = 0;
    std::vector<TcpRow> TcpRows;  // empty before the first rebuild

    bool hasTable() const { return hasTable_; }

private:
    // Takes the fetched table in spare_; true when its row count changed.
    bool takeFetched();

    platform::IpHelper& ipHelper_;
    // Only the rows that can be listed are kept; TcpRowCount keeps the full count.
    std::vector<platform::MibTcpExRow> current_;
    std::vector<platform::MibTcpExRow> spare_;  // the next fetch's buffer
    bool hasTable_ = false;
    bool ownersResolved_ = false;
};

}  // namespace zent::connections
