#include "TextRoom.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <algorithm>
#include <optional>

namespace zent::test {
namespace {

// Qt keeps the style options and the size a section or tab asks for protected; these
// reach them without making new classes of the widgets.
struct PushButtonAccess : QPushButton {
    using QPushButton::initStyleOption;
};
struct CheckBoxAccess : QCheckBox {
    using QCheckBox::initStyleOption;
};
struct GroupBoxAccess : QGroupBox {
    using QGroupBox::initStyleOption;
};
struct HeaderAccess : QHeaderView {
    using QHeaderView::initStyleOptionForIndex;
};
struct TabBarAccess : QTabBar {
    using QTabBar::tabSizeHint;
};

QString name(const QWidget& widget, const QString& text) {
    return QString::fromLatin1(widget.metaObject()->className()) + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

// Whether the area (in the widget's coordinates) stays whole on screen: inside every
// control that holds the widget, and under no shown control stacked above it.
void checkShown(const QWidget& widget, const QRect& area, TextRoom& room) {
    QRect shown = area;
    const QWidget* child = &widget;
    while (!child->isWindow() && child->parentWidget() != nullptr) {
        const QWidget* parent = child->parentWidget();
        shown.translate(child->pos());  // now in the parent's coordinates
        // A hidden control (a page behind another tab) is shown when the others make way.
        const QObjectList& siblings = parent->children();
        const qsizetype first = child->isHidden() ? siblings.size() : siblings.indexOf(const_cast<QWidget*>(child)) + 1;
        for (qsizetype i = first; i < siblings.size() && room.coveredBy.isEmpty(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above != nullptr && !above->isHidden() && !above->isWindow() && above->geometry().intersects(shown))
                room.coveredBy = QString::fromLatin1(above->metaObject()->className());
        }
        const QRect inside = shown & parent->rect();
        if (inside != shown) room.insideParent = false;
        shown = inside;
        child = parent;
    }
}

TextRoom roomOf(const QWidget& widget, const QString& text, QSize needed, const QRect& area) {
    TextRoom room{name(widget, text), needed, widget.size(), true, {}};
    checkShown(widget, area, room);
    return room;
}

QSize labelNeeds(const QLabel& label) {
    if (!label.wordWrap()) return label.sizeHint();
    // Wrapped at the label's width; a word wider than that stands out on the right.
    const int margin = label.margin();
    const QRect inner = label.contentsRect().adjusted(margin, margin, -margin, -margin);
    const QRect lines = label.fontMetrics().boundingRect(QRect(0, 0, inner.width(), 1 << 20),
                                                         Qt::TextWordWrap | int(label.alignment()), label.text());
    return QSize(lines.width() + label.width() - inner.width(), label.heightForWidth(label.width()));
}

// A button's or check box's text (and icon) in the contents rectangle that its style
// draws them in, plus what the style keeps around that rectangle.
QSize buttonNeeds(const QAbstractButton& button, const QRect& contents, const QSize& iconSize) {
    const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
    int width = text.width();
    int height = text.height();
    if (!button.icon().isNull()) {
        width += iconSize.width() + 4;
        height = std::max(height, iconSize.height());
    }
    return QSize(width, height) + (button.size() - contents.size());
}

QSize pushButtonNeeds(const QPushButton& button) {
    QStyleOptionButton option;
    (button.*&PushButtonAccess::initStyleOption)(&option);
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    return buttonNeeds(button, contents, option.iconSize);
}

QSize checkBoxNeeds(const QCheckBox& box) {
    QStyleOptionButton option;
    (box.*&CheckBoxAccess::initStyleOption)(&option);
    const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
    return buttonNeeds(box, contents, option.iconSize);
}

// The room the text of a label, button or check box needs, when it has one.
std::optional<QSize> controlNeeds(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text().isEmpty() ? std::nullopt : std::optional(labelNeeds(*label));
    if (const auto* button = qobject_cast<const QPushButton*>(&widget))
        return button->text().isEmpty() ? std::nullopt : std::optional(pushButtonNeeds(*button));
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget))
        return box->text().isEmpty() ? std::nullopt : std::optional(checkBoxNeeds(*box));
    return std::nullopt;
}

// What a header section's caption takes as the section is painted: with the sort
// arrow only where the list is sorted by it.
QSize sectionNeeds(const QHeaderView& header, int section) {
    QStyleOptionHeader option;
    (header.*&HeaderAccess::initStyleOptionForIndex)(&option, section);
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
}

QString controlText(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
    return {};
}

void addGroupTitle(const QGroupBox& group, std::vector<TextRoom>& rooms) {
    if (group.title().isEmpty()) return;
    QStyleOptionGroupBox option;
    (group.*&GroupBoxAccess::initStyleOption)(&option);
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
    // The title stands from its left margin; the same margin is kept on the right.
    const int width = group.fontMetrics().size(Qt::TextShowMnemonic, group.title()).width() + 2 * label.left();
    rooms.push_back(roomOf(group, group.title(), QSize(width, label.bottom() + 1), label));
}

void addHeader(const QHeaderView& header, std::vector<TextRoom>& rooms) {
    const QAbstractItemModel* model = header.model();
    if (model == nullptr) return;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section)) continue;
        const QString text = model->headerData(section, header.orientation()).toString();
        if (text.isEmpty()) continue;
        const QSize needed = sectionNeeds(header, section);
        const QSize given = header.orientation() == Qt::Horizontal ? QSize(header.sectionSize(section), header.height())
                                                                   : QSize(header.width(), header.sectionSize(section));
        rooms.push_back(TextRoom{name(header, text), needed, given, true, {}});
    }
}

void addTabs(const QTabBar& bar, std::vector<TextRoom>& rooms) {
    for (int tab = 0; tab < bar.count(); ++tab) {
        const QRect place = bar.tabRect(tab);
        const QSize needed = (bar.*&TabBarAccess::tabSizeHint)(tab);
        TextRoom room{name(bar, bar.tabText(tab)), needed, place.size(), bar.rect().contains(place), {}};
        checkShown(bar, place, room);
        rooms.push_back(room);
    }
}

}  // namespace

std::string TextRoom::describe() const {
    QString line = control + QStringLiteral(" needs %1 x %2, has %3 x %4")
                                 .arg(needed.width())
                                 .arg(needed.height())
                                 .arg(given.width())
                                 .arg(given.height());
    if (!insideParent) line += QStringLiteral(", partly outside what holds it");
    if (!coveredBy.isEmpty()) line += QStringLiteral(", partly under a ") + coveredBy;
    return line.toStdString();
}

std::vector<TextRoom> textRooms(const QWidget& window) {
    std::vector<TextRoom> rooms;
    const QList<const QWidget*> widgets = QList<const QWidget*>{&window} + window.findChildren<const QWidget*>();
    for (const QWidget* widget : widgets) {
        if (const std::optional<QSize> needed = controlNeeds(*widget))
            rooms.push_back(roomOf(*widget, controlText(*widget), *needed, widget->rect()));
        else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            addGroupTitle(*group, rooms);
        else if (const auto* header = qobject_cast<const QHeaderView*>(widget))
            addHeader(*header, rooms);
        else if (const auto* bar = qobject_cast<const QTabBar*>(widget))
            addTabs(*bar, rooms);
    }
    return rooms;
}

std::vector<std::string> textsWithoutRoom(const QWidget& window) {
    std::vector<std::string> short_;
    for (const TextRoom& room : textRooms(window))
        if (!room.fits()) short_.push_back(room.describe());
    return short_;
}

QRect placeForText(const QWidget& control, const QRect& designed) {
    const std::optional<QSize> needed = controlNeeds(control);
    if (!needed) return designed;
    QRect place(designed.topLeft(), designed.size().expandedTo(*needed));
    const auto* label = qobject_cast<const QLabel*>(&control);
    if (label != nullptr && (label->alignment() & Qt::AlignRight)) place.moveRight(designed.right());
    return place;
}

int sectionWidthForText(const QHeaderView& header, int section, int designed) {
    return std::max(designed, sectionNeeds(header, section).width());
}

}  // namespace zent::test
