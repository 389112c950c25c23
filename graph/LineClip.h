#pragma once

namespace zent::graph {

struct ClipRect {
    double left;
    double top;
    double right;
    double bottom;
};

// Cuts the segment (x1, y1) - (x2, y2) to the rectangle, keeping its direction and slope
// (Liang-Barsky). Returns false, leaving the ends as they were, when nothing of it lies
// inside.
bool clipLine(double& x1, double& y1, double& x2, double& y2, const ClipRect& rect);

}  // namespace zent::graph
