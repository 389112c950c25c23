#include "MessageEdit.h"

#include <algorithm>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include "Messenger.h"

namespace zent::tools {
namespace {

// What a key press would insert: a line break for Enter, else its printable text.
// Keys with Ctrl or Meta are the box's commands (undo, paste...), which insert
// nothing of their own.
QString typedText(const QKeyEvent& event) {
    if (event.matches(QKeySequence::InsertParagraphSeparator) || event.matches(QKeySequence::InsertLineSeparator))
        return QStringLiteral("\n");
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return QString();
    const QString text = event.text();
    if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t')) return text;
    return QString();
}

}  // namespace

MessageEdit::MessageEdit(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, [this](int at, int, int added) {
        changedAt_ = at;
        changedLength_ = added;
    });
    connect(this, &QPlainTextEdit::textChanged, this, &MessageEdit::cutWhatWentPast);
}

qsizetype MessageEdit::room() const {
    return kMaxMessageUnits - sentUnits(toPlainText()) + sentUnits(heldText(textCursor().selectedText()));
}

void MessageEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = typedText(*event);
    if (typed.isEmpty()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QString part = fittingPart(typed, room());
    if (part == heldText(typed)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!part.isEmpty()) insertPlainText(part);
    event->accept();
}

void MessageEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString part = fittingPart(commit, room());
    if (part == heldText(commit)) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent fitting(event->preeditString(), event->attributes());
    fitting.setCommitString(part, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&fitting);
    event->accept();
}

void MessageEdit::insertFromMimeData(const QMimeData* source) {
    // Plain text only, as much of it as fits.
    const QString part = fittingPart(source->text(), room());
    if (part.isEmpty()) return;
    QMimeData fitting;
    fitting.setText(part);
    QPlainTextEdit::insertFromMimeData(&fitting);
}

void MessageEdit::cutWhatWentPast() {
    if (cutting_) return;
    const QString held = toPlainText();
    const qsizetype over = sentUnits(held) - kMaxMessageUnits;
    if (over <= 0) return;
    cutting_ = true;
    // Of the text that came last, what fits stays; the rest goes, as one undo step
    // with the change that brought it.
    QTextCursor cut(document());
    const int end = std::min<int>(changedAt_ + changedLength_, static_cast<int>(held.size()));
    const int start = std::clamp(changedAt_, 0, end);
    const QString came = held.mid(start, end - start);
    const qsizetype kept = fittingPart(came, sentUnits(came) - over).size();
    cut.joinPreviousEditBlock();
    cut.setPosition(static_cast<int>(start + kept));
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
    cutting_ = false;
}

}  // namespace zent::tools
