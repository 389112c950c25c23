#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zent::core {

class MonitorCore;

// The intervals the options dialog offers, in seconds.
inline constexpr std::array<const char*, 11> kIntervals{"10", "15", "20", "25", "30", "35",
                                                        "40", "45", "50", "55", "60"};

// What the options dialog's controls hold, by control.
struct OptionsFields {
    std::vector<std::string> Combo1;            // "i: description" per interface row
    std::optional<std::size_t> Combo1Selected;  // nothing selected
    bool ckPCOK = false;
    bool ckPCNG = false;
    std::array<std::string, 20> txtPC;   // allow list rows 1 to 20
    std::array<std::string, 20> txtPC2;  // deny list rows 1 to 20
    std::optional<std::size_t> cmbTIME;  // index into kIntervals
    bool chOPEN = false;
    bool Check1 = false;  // start monitoring at start-up
    bool Check2 = false;  // packet line
    bool Check3 = false;  // beep
    bool Check4 = false;  // save the log at exit
    bool Check5 = false;  // popups
    std::array<std::int32_t, 2> lblCOLOR{};  // log view background and text, COLORREF
};

// A box whose text the list file could not hold.
struct RefusedEntry {
    bool denyList = false;
    std::size_t box = 0;  // 0 to 19
};

// What OK did.
struct OptionsOkResult {
    std::optional<RefusedEntry> refused;  // set: nothing was written
    bool allowWritten = false;
    bool denyWritten = false;
    bool settingsWritten = false;
    bool allWritten() const { return allowWritten && denyWritten && settingsWritten; }
};

// The options dialog without its window: loads the interface list, the two list
// files and setting.ini into the fields, and writes them back on OK.
class OptionsModel {
public:
    explicit OptionsModel(MonitorCore& core) : core_(core) {}

    // Reads everything afresh, creating a missing list file; the lists and the
    // settings in memory take what the files hold.
    OptionsFields Form_Load();
    // The watched interface becomes the selected entry; nothing selected keeps it.
    void Combo1_LostFocus(const OptionsFields& fields);
    // OK: refuses an entry the list format cannot hold before anything is written;
    // then writes pcset.ini, pcset2.ini and setting.ini, each replaced atomically, and
    // takes into memory what each written file holds. A failed write shows
    // "INIファイル書き込みエラー" once and leaves that file and its settings as they were.
    OptionsOkResult Command1_Click(const OptionsFields& fields);
    // "推奨設定(&E)" and "ﾃﾞﾌｫﾙﾄ設定": in the fields only, until OK.
    static void Command3_Click(OptionsFields& fields);
    static void Command5_Click(OptionsFields& fields);

    // The first box, allow list first, whose text holds a double quote, a line break
    // or another control character.
    static std::optional<RefusedEntry> refusedEntry(const OptionsFields& fields);
    static bool breaksListFile(const std::string& entry);
    // The "time" text OK stores: the chosen interval; with none chosen the one in
    // memory, or the default when that is empty.
    static std::string intervalToStore(const OptionsFields& fields, const std::string& current);

private:
    MonitorCore& core_;
};

}  // namespace zent::core
