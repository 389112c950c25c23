#pragma once
#include "GraphModel.h"

namespace zent::graph::test {

// The main window's traffic graph as its stored properties make it: 9675 x 555 twips on
// screen, a user scale of 9615 x 4452.213 units, horizontal grid every 60 pixels, values
// 0 to 100000, grid step 2 and vertical spacing 10 pixels.
inline GraphModel mainWindowModel(double twipsPerPixel) {
    GraphModel model(TwipsPerPixel{twipsPerPixel, twipsPerPixel});
    model.setPictureSize(static_cast<int>(9675 / twipsPerPixel), static_cast<int>(555 / twipsPerPixel));
    model.setBackColor(0);
    model.setGridSpaceYPixels(60.0f);
    model.setValueRange(100000.0f, 0.0f);
    model.setPictureScaleWidth(9615.0f);
    model.setPictureScaleHeight(4452.213f);
    model.setGraphColor(16777088);
    model.setGridColor(16711680);
    return model;
}

}  // namespace zent::graph::test
