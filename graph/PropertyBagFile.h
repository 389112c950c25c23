#pragma once
#include "PropertyBag.h"

#include <QString>
#include <optional>

namespace zent::graph {

class graphMove;

// Stored property bags kept in files (a Qt resource path such as
// ":/graph/graphMove2.properties" works as well).
struct PropertyBagFile {
    // Files larger than this are not read.
    static constexpr qint64 kMaxBytes = 1 << 20;
    // The main window's stored bag for its traffic graph, built into the program.
    static constexpr const char* kGraphMove2 = ":/graph/graphMove2.properties";

    // The bag in the file, or nothing when it cannot be opened or is too large.
    static std::optional<PropertyBag> read(const QString& path);
    // Reads the bag and hands it to the graph's ReadProperties; false, leaving the graph
    // as it was, when the file cannot be read. The host's resize and show then redraw.
    static bool apply(graphMove& graph, const QString& path);
};

}  // namespace zent::graph
