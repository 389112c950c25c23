#include "PropertyBagFile.h"

#include "graphMove.h"

#include <QFile>

namespace zent::graph {

std::optional<PropertyBag> PropertyBagFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) return std::nullopt;
    return PropertyBag::fromText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool PropertyBagFile::apply(graphMove& graph, const QString& path) {
    const auto bag = read(path);
    if (!bag) return false;
    graph.UserControl_ReadProperties(*bag);
    return true;
}

}  // namespace zent::graph
