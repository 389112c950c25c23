#pragma once
#include "ColorRef.h"

#include <cstdint>
#include <string_view>

namespace zent::graph {

// The keys of the graph's stored properties, in the order they are read and written, and
// the default each one takes when it is missing (and is left out with when written).
struct GraphBagKeys {
    static constexpr std::string_view BackColor = "BackColor";
    static constexpr std::string_view BorderStyle = "BorderStyle";
    static constexpr std::string_view GridSpaceX = "GridSpaceX";
    static constexpr std::string_view GridSpaceY = "GridSpaceY";
    static constexpr std::string_view GridStep = "GridStep";
    static constexpr std::string_view MaxValue = "MaxValue";
    static constexpr std::string_view MinValue = "MinValue";
    static constexpr std::string_view innerWidth = "innerWidth";
    static constexpr std::string_view innerHeight = "innerHeight";
    static constexpr std::string_view ScaleMode = "ScaleMode";
    static constexpr std::string_view MouseIcon = "MouseIcon";
    static constexpr std::string_view MousePointer = "MousePointer";
    static constexpr std::string_view ToolTipText = "ToolTipText";
    static constexpr std::string_view GraphColor = "GraphColor";
    static constexpr std::string_view GridColor = "GridColor";
};

struct GraphBagDefaults {
    static constexpr std::int32_t BackColor = ColorRef::kButtonFace;
    static constexpr std::int32_t BorderStyle = 1;
    static constexpr float GridSpaceX = 10.0f;   // pixels
    static constexpr float GridSpaceY = 10.0f;   // pixels
    static constexpr float GridStep = 2.0f;      // pixels
    static constexpr float MaxValue = 100.0f;
    static constexpr float MinValue = 0.0f;
    static constexpr float innerWidth = 2715.0f;   // the design picture's interior, in twips
    static constexpr float innerHeight = 1635.0f;
    static constexpr std::int32_t ScaleMode = 1;   // twips
    static constexpr std::int32_t MousePointer = 0;
    static constexpr std::int32_t GraphColor = 0x00FF00;
    static constexpr std::int32_t GridColor = 0x008000;
};

}  // namespace zent::graph
