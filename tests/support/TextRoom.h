#pragma once
#include <QRect>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

class QHeaderView;
class QWidget;

namespace zent::test {

// The room one text of a window needs, measured with the fonts the machine has
// (fallbacks included), against the room its control gives it.
struct TextRoom {
    QString control;  // class and text, to name it in a failure
    QSize needed;
    QSize given;
    bool insideParent = true;  // the text stands within what holds it, so nothing clips it
    QString coveredBy;         // a control stacked above that hides part of the text

    bool fits() const {
        return insideParent && coveredBy.isEmpty() && needed.width() <= given.width() &&
               needed.height() <= given.height();
    }
    std::string describe() const;
};

// Every label, button, check box, list header section, group box title and tab of the
// window, hidden ones included (pages behind other tabs, a popup's text drawn into its
// picture). A text is clipped by each control that holds it, up to the window, and
// hidden by a shown control stacked above it at any of those levels.
std::vector<TextRoom> textRooms(const QWidget& window);

// The texts of the window that need more room than they are given.
std::vector<std::string> textsWithoutRoom(const QWidget& window);

// The designed place of a label, button or check box, grown just enough where its text
// needs more room: from the top left, or from the top right for a label aligned right.
QRect placeForText(const QWidget& control, const QRect& designed);
// The designed width of a header section, or what its caption needs when that is more
// (with the sort arrow when the list is sorted by it).
int sectionWidthForText(const QHeaderView& header, int section, int designed);

}  // namespace zent::test
