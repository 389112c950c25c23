#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "IntervalTimer.h"
#include "IpHelper.h"
#include "LogModel.h"

namespace zent::core {

// One session in the hidden session lists: the client machine and its user.
struct SessionRow {
    std::string machine;
    std::string user;
};

// Buttons whose enabled state follows the monitoring state.
struct ButtonStates {
    bool Command4 = true;   // 開始
    bool Command5 = false;  // 停止
    bool cmdOPTION = true;
    bool Command6 = true;   // ﾛｸﾞ保存
    bool Command7 = true;   // ﾛｸﾞ読込
};

// The main window's data: the log view's lines, the hidden cells and lists, the
// status strip texts, the button states and the three timers. The widget only
// shows them, so all of it can be driven and checked without a window.
struct Form2Data {
    LogModel lblJu;
    std::int32_t lblJuBackColor = 0x00F7F7F7;
    std::int32_t lblJuForeColor = 0;
    std::string txtServerName;
    std::vector<SessionRow> ListView1;  // cut queue
    std::vector<SessionRow> ListView2;  // sessions of the last pass
    std::array<std::string, 4> lblSoJu{"0", "0", "", "Label2"};
    std::array<std::string, 5> Label1;
    ButtonStates buttons;
    bool LastOnline = false;
    bool LogCache = true;
    std::vector<platform::MibIfRow> IfRows;
    std::string windowIconFile;  // empty: the program's built-in icon
    IntervalTimer Timer1;
    IntervalTimer Timer2;
    IntervalTimer Timer3;
};

}  // namespace zent::core
