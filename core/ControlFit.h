#pragma once

class QCheckBox;
class QGroupBox;
class QHeaderView;
class QLabel;
class QPushButton;
class QWidget;

namespace zent::core {

// Controls keep their designed places and sizes where their texts fit. Where a text
// needs more room with the fonts at hand (a CJK fallback is taller and wider than the
// designed font), the control grows just enough, so no text is ever cut.

// A wrapped label grows downwards at its width; another grows from its top left
// corner, or from its top right when its text is aligned right. Returns the height
// it grew by.
int growToText(QLabel& label);
int growToText(QCheckBox& box);
// The text, with the icon beside it, in the part of the button that the style draws it in.
int growToText(QPushButton& button);

// Each section of the header keeps designedWidth and grows to what its caption needs,
// with the sort arrow beside it while the list is sorted by it; a section gives the
// arrow's room back when the arrow moves on.
void keepCaptionsWhole(QHeaderView& header, int designedWidth);

// Moves lower down, when it starts above the bottom of upper, to start just under it.
void keepBelow(const QWidget& upper, QWidget& lower);
// The same under the title of a group box that stands beside lower, in one parent.
void keepBelowTitle(const QGroupBox& group, QWidget& lower);

}  // namespace zent::core
