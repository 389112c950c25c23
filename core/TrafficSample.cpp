#include <algorithm>
#include <cctype>

#include "MonitorCore.h"

namespace zent::core {
namespace {

std::optional<std::size_t> watchedPosition(const std::string& cell) {
    std::size_t value = 0;
    std::size_t digits = 0;
    while (digits < cell.size() && std::isdigit(static_cast<unsigned char>(cell[digits])) && digits < 9) {
        value = value * 10 + static_cast<std::size_t>(cell[digits] - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

std::uint64_t counterDelta(std::uint64_t now, std::uint64_t previous, unsigned bits) {
    const std::uint64_t mask = bits >= 64 ? ~0ULL : ((1ULL << bits) - 1);
    return (now - previous) & mask;
}

}  // namespace

void MonitorCore::LoadInterfaceTable() {
    std::vector<platform::MibIfRow> table;
    if (platform.ipHelper->GetIfTable(table, true) == platform::NERR_Success) form2.IfRows = std::move(table);
    for (std::size_t i = 0; i < form2.IfRows.size(); ++i)
        form2.lblSoJu[3] = std::to_string(i) + ": " + form2.IfRows[i].description;
}

void MonitorCore::sampleTraffic() {
    const auto position = watchedPosition(form2.lblSoJu[3]);
    if (position != sampledPosition_) {
        // Another interface is watched now: its counters start again.
        InOctetsDelta.reset();
        OutOctetsDelta.reset();
        sampledPosition_ = position;
    }
    platform::MibIfRow row;
    const bool readable = position && *position < form2.IfRows.size();
    if (readable) row.dwIndex = form2.IfRows[*position].dwIndex;
    if (!readable || platform.ipHelper->GetIfEntry(row) != platform::NERR_Success) {
        // Nothing to measure: report 0 and start again at the next readable sample,
        // never a spike of the whole counter.
        form2.lblSoJu[0] = "0";
        form2.lblSoJu[1] = "0";
        InOctetsDelta.reset();
        OutOctetsDelta.reset();
        return;
    }

    InOctetsNow = row.inOctets;
    if (!InOctetsDelta) {
        InOctetsPrev = InOctetsNow;
        form2.lblSoJu[0] = "0";
        InOctetsDelta = 0;
    } else {
        InOctetsDelta = counterDelta(InOctetsNow, InOctetsPrev, row.counterBits);
        form2.lblSoJu[0] = std::to_string(*InOctetsDelta);
        if (graphSetValue) graphSetValue(static_cast<float>(std::min<std::uint64_t>(*InOctetsDelta, 100000)));
        InOctetsPrev = InOctetsNow;
    }

    OutOctetsNow = row.outOctets;
    if (!OutOctetsDelta) {
        OutOctetsPrev = OutOctetsNow;
        form2.lblSoJu[1] = "0";
        OutOctetsDelta = 0;
    } else {
        OutOctetsDelta = counterDelta(OutOctetsNow, OutOctetsPrev, row.counterBits);
        form2.lblSoJu[1] = std::to_string(*OutOctetsDelta);
        OutOctetsPrev = OutOctetsNow;
    }
}

}  // namespace zent::core
