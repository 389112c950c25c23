#pragma once
#include "PropertyBag.h"
#include "PropertyBagFile.h"
#include "graphMove.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace zent::graph::test {

inline QString storedBagPath() { return QStringLiteral(ZENT_SOURCE_DIR "/resources/graphMove2.properties"); }

// Colours of the main window's graph.
inline const QColor kLightCyan{128, 255, 255};
inline const QColor kBlue{0, 0, 255};
inline const QColor kBlack{0, 0, 0};

// The main window's traffic graph: its stored properties, 9675 x 555 twips on screen
// (645 x 37 pixels at 15 twips per pixel), shown so that it has its size.
inline std::unique_ptr<graphMove> mainWindowGraph() {
    auto graph = std::make_unique<graphMove>(TwipsPerPixel{15, 15});
    EXPECT_TRUE(PropertyBagFile::apply(*graph, storedBagPath()));
    graph->resize(645, 37);
    graph->show();
    return graph;
}

inline PropertyBag writtenBag(const graphMove& graph) {
    PropertyBag bag;
    graph.UserControl_WriteProperties(bag);
    return bag;
}

// Records the names of the properties the graph reports as changed.
class ChangeLog {
public:
    explicit ChangeLog(graphMove& graph) {
        QObject::connect(&graph, &graphMove::propertyChanged, [this](const QString& name) { names << name; });
    }
    QStringList names;
};

}  // namespace zent::graph::test
