#pragma once
#include <cstdint>
#include <vector>

namespace zent::graph {

// One piece of the sample line, from (x1, y1) to (x2, y2) in the picture's units.
struct GraphSegment {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
    friend bool operator==(const GraphSegment&, const GraphSegment&) = default;
};

// Everything one redraw puts on the picture, in the picture's own units: a drawing area
// `width` x `height` units, origin at the top left, y growing downwards. The renderer maps
// it onto the picture's pixels; what falls outside the area is cut off.
struct GraphScene {
    int pictureWidth = 0;   // the whole picture in pixels, border included
    int pictureHeight = 0;
    int borderStyle = 0;    // 0 none, 1 a sunken frame
    int border = 0;         // frame width in pixels on each side
    float width = 0.0f;     // W
    float height = 0.0f;    // H
    std::int32_t backColor = 0;
    std::int32_t gridColor = 0;
    std::int32_t graphColor = 0;
    // y of each horizontal grid line, which runs from (0, y) to (W, y); bottom line first.
    std::vector<std::int16_t> horizontalLines;
    // x of each vertical grid line, which runs from (x, 0) to (x, H); leftmost first.
    std::vector<std::int16_t> verticalLines;
    // The sample line, oldest piece first, drawn over the grid in graphColor.
    std::vector<GraphSegment> segments;
};

}  // namespace zent::graph
