#pragma once
#include "GraphScene.h"

#include <QImage>
#include <QPalette>
#include <optional>

namespace zent::graph {

// Draws a scene into the picture's kept image: back colour, grid, sample line, frame.
// A point at u units lies in interior pixel floor(u * pixels / extent) along its axis, so
// a line at the far edge (u = W or u = H) lies just outside the interior and is cut off.
class GraphRenderer {
public:
    // Redraws the whole image, first giving it the scene's picture size.
    static void render(const GraphScene& scene, const QPalette& palette, QImage& image);

    // The interior pixel column / row of a position in picture units, or nothing when the
    // interior or the drawing area has no size.
    static std::optional<long long> column(const GraphScene& scene, double x);
    static std::optional<long long> row(const GraphScene& scene, double y);
};

}  // namespace zent::graph
