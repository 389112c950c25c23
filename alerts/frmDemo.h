#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

#include "AlertRequests.h"
#include "frmAlertWindow.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace zent::alerts {

// The alert driver: a hidden test panel through which the monitor raises its popups.
// The monitor writes the alert text into Text1 and calls Command1_Click, which raises
// one sliding, square popup with the monitor's title line for 4 seconds. The other
// buttons (a popup that waits for a click, one that only code closes) and the colour
// choice work only when the panel is shown, which nothing in the program does.
class frmDemo final : public QWidget {
    Q_OBJECT
public:
    explicit frmDemo(AlertContext context = {});
    ~frmDemo() override;

    // The text box's text, lines ended by CR LF.
    std::string Text1Text() const;
    void setText1(const std::string& text);

    // Raises one new popup; a failure (an out-of-range time) reaches the caller.
    void Command1_Click();

    std::int32_t AlertColor = kDriverAlertColor;
    bool CodeAlertShown = false;

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QCheckBox* chkFade = nullptr;
    QCheckBox* chkSquare = nullptr;
    std::array<QRadioButton*, 4> optColor{};
    QLabel* Label1 = nullptr;

    void Command2_Click();
    void Command3_Click();
    void optColor_Click(int Index);

private:
    void Form_Load();
    frmAlertWindow* showRequest(const AlertRequest& request, frmAlertWindow* popup);

    AlertContext context_;
};

}  // namespace zent::alerts
