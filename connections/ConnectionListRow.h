#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "TcpRow.h"

namespace zent::connections {

// One row of the connection list, as the rebuild adds it.
struct ConnectionListRow {
    std::string application;  // the program's file name, or "Unknown"
    std::uint32_t localPort = 0;
    std::string remoteHost;   // the address, or "読込み中..." until its name comes
    std::uint32_t remotePort = 0;
    std::string state;
    std::string path;         // empty in an "Unknown" row; also names the row's icon
    int tag = 0;              // the record's index in TcpRows

    // The six cells as text, left to right.
    std::array<std::string, 6> cells() const;
};

// The list row of record `tag`; showAddress: the host-IP box is checked.
ConnectionListRow listRowFor(const TcpRow& record, int tag, bool showAddress);

}  // namespace zent::connections
