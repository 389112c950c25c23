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

// One counter's sample: the first after start or Stop only records it.
void MonitorCore::sampleCounter(std::uint64_t reading, std::uint64_t& now, std::uint64_t& previous,
                                std::optional<std::uint64_t>& delta, std::string& cell, unsigned bits,
                                bool toGraph) {
    now = reading;
    if (!delta) {
        previous = now;
        cell = "0";
        delta = 0;
        return;
    }
    delta = counterDelta(now, previous, bits);
    cell = std::to_string(*delta);
    if (toGraph && graphSetValue) graphSetValue(static_cast<float>(std::min<std::uint64_t>(*delta, 100000)));
    previous = now;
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

    sampleCounter(row.inOctets, InOctetsNow, InOctetsPrev, InOctetsDelta, form2.lblSoJu[0], row.counterBits,
                  true);
    sampleCounter(row.outOctets, OutOctetsNow, OutOctetsPrev, OutOctetsDelta, form2.lblSoJu[1], row.counterBits,
                  false);
}

}  // namespace zent::core
