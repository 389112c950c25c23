#pragma once
#include <QPixmap>
#include <string>

namespace zent::graph {

// A picture as a stored property value: PNG data in base64. No picture is the empty text.
struct PictureText {
    // Pictures larger than this either way are refused when read.
    static constexpr int kMaxSide = 1024;

    static std::string toText(const QPixmap& picture);
    // No picture when the text is empty or is not a PNG/other readable image within size.
    static QPixmap fromText(const std::string& text);
};

}  // namespace zent::graph
