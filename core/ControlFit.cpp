#include "ControlFit.h"

#include <QCheckBox>
#include <QEvent>
#include <QAbstractItemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace zent::core {
namespace {

// Grows the widget to at least needed; from its top right when rightAligned.
int grow(QWidget& widget, QSize needed, bool rightAligned) {
    const QRect was = widget.geometry();
    const QSize size = was.size().expandedTo(needed);
    QRect now(was.topLeft(), size);
    if (rightAligned) now.moveRight(was.right());
    widget.setGeometry(now);
    return size.height() - was.height();
}

// The room the button's text and icon need: what they take in the contents
// rectangle that its style draws them in, plus what the style keeps around it.
QSize buttonNeeds(const QAbstractButton& button, QStyle::SubElement contentsElement, QStyleOptionButton& option) {
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect contents = button.style()->subElementRect(contentsElement, &option, &button);
    QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    if (!button.icon().isNull()) {
        // The style sets the icon 4 pixels before the text.
        text.rwidth() += option.iconSize.width() + 4;
        text.rheight() = std::max(text.height(), option.iconSize.height());
    }
    return text + (button.size() - contents.size());
}

// The width the section's caption takes, with or without the sort arrow.
int captionWidth(const QHeaderView& header, int section, bool arrow) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = header.orientation();
    option.section = section;
    option.text = header.model()->headerData(section, header.orientation()).toString();
    option.sortIndicator = arrow ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

// Gives the section that shows the sort arrow the room the arrow takes beside its
// caption, and takes that room back when the arrow moves to another section or goes.
// The arrow comes with a sorting that can be switched on before or after the header
// shows, so the header's showing counts as well as a change of the sorted section.
class SortArrowRoom final : public QObject {
public:
    explicit SortArrowRoom(QHeaderView& header) : QObject(&header), header_(header) {
        connect(&header, &QHeaderView::sortIndicatorChanged, this, [this] { follow(); });
        header.installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &header_ && event->type() == QEvent::Show) follow();
        return QObject::eventFilter(watched, event);
    }

private:
    void follow() {
        const int sorted = header_.isSortIndicatorShown() ? header_.sortIndicatorSection() : -1;
        if (sorted == section_) return;
        if (section_ >= 0 && section_ < header_.count())
            header_.resizeSection(section_, header_.sectionSize(section_) - room_);
        section_ = sorted;
        room_ = 0;
        if (sorted < 0 || sorted >= header_.count()) return;
        const int needed = captionWidth(header_, sorted, true);
        const int width = header_.sectionSize(sorted);
        if (needed <= width) return;
        header_.resizeSection(sorted, needed);
        room_ = needed - width;
    }

    QHeaderView& header_;
    int section_ = -1;  // the section that shows the arrow
    int room_ = 0;      // what it grew by for the arrow
};

void moveDownTo(int under, QWidget& widget) {
    if (widget.y() < under) widget.move(widget.x(), under);
}

}  // namespace

int growToText(QLabel& label) {
    if (label.text().isEmpty()) return 0;
    if (label.wordWrap()) return grow(label, QSize(label.width(), label.heightForWidth(label.width())), false);
    return grow(label, label.sizeHint(), (label.alignment() & Qt::AlignRight) != 0);
}

int growToText(QCheckBox& box) {
    if (box.text().isEmpty()) return 0;
    QStyleOptionButton option;
    return grow(box, buttonNeeds(box, QStyle::SE_CheckBoxContents, option), false);
}

int growToText(QPushButton& button) {
    if (button.text().isEmpty()) return 0;
    QStyleOptionButton option;
    if (button.isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button.autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button.isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    return grow(button, buttonNeeds(button, QStyle::SE_PushButtonContents, option), false);
}

void keepCaptionsWhole(QHeaderView& header, int designedWidth) {
    if (header.model() == nullptr) return;
    for (int section = 0; section < header.count(); ++section)
        header.resizeSection(section, std::max(designedWidth, captionWidth(header, section, false)));
    new SortArrowRoom(header);
}

void keepBelow(const QWidget& upper, QWidget& lower) { moveDownTo(upper.geometry().bottom() + 1, lower); }

void keepBelowTitle(const QGroupBox& group, QWidget& lower) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    if (group.isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QRect title = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    moveDownTo(group.y() + title.bottom() + 1, lower);
}

}  // namespace zent::core
