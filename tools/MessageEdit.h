#pragma once
#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace zent::tools {

// The messenger's message box: holds at most kMaxMessageUnits UTF-16 units as the
// message is sent, a line break counting two (CR LF). As a box with a maximum
// length does, it takes at the cursor only as much of what is typed, pasted,
// dropped or composed as fits, and refuses the rest; the text already there stays
// and so does the undo history.
class MessageEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MessageEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Units still free once the selection, which an insertion replaces, is gone.
    qsizetype room() const;
    // Text set or inserted by any other way is cut where it went past.
    void cutWhatWentPast();

    int changedAt_ = 0;
    int changedLength_ = 0;
    bool cutting_ = false;
};

}  // namespace zent::tools
