#include "LineClip.h"

namespace zent::graph {

namespace {

// Narrows [enter, leave] by one edge: p is the direction's component against the edge,
// q the distance of the start from it.
bool narrow(double p, double q, double& enter, double& leave) {
    if (p == 0.0) return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) {
        if (t > leave) return false;
        if (t > enter) enter = t;
    } else {
        if (t < enter) return false;
        if (t < leave) leave = t;
    }
    return true;
}

}  // namespace

bool clipLine(double& x1, double& y1, double& x2, double& y2, const ClipRect& rect) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double enter = 0.0;
    double leave = 1.0;
    if (!narrow(-dx, x1 - rect.left, enter, leave) || !narrow(dx, rect.right - x1, enter, leave) ||
        !narrow(-dy, y1 - rect.top, enter, leave) || !narrow(dy, rect.bottom - y1, enter, leave)) {
        return false;
    }
    const double startX = x1;
    const double startY = y1;
    if (leave < 1.0) {
        x2 = startX + leave * dx;
        y2 = startY + leave * dy;
    }
    if (enter > 0.0) {
        x1 = startX + enter * dx;
        y1 = startY + enter * dy;
    }
    return true;
}

}  // namespace zent::graph
