#include "OptionsModel.h"

#include "MachineListFile.h"
#include "MonitorCore.h"
#include "NumberText.h"
#include "SettingsFile.h"

namespace zent::core {
namespace {

constexpr std::int32_t kSilver = 0x00C0C0C0;
constexpr std::int32_t kBlack = 0x00000000;

// Creates a missing list file, then reads it into a fresh list: elements past what
// the file holds become empty, so a shorter file leaves no stale entries. A file
// that cannot be read leaves the list in memory as it was, and the boxes show that.
void loadList(const std::string& path, MachineList& memory, bool& enabled, std::array<std::string, 20>& boxes,
              const platform::Codepage& codepage) {
    createListFileIfMissing(path, codepage);
    MachineList read{};
    if (readListFile(path, read, codepage) == platform::ReadStatus::Ok) memory = read;
    enabled = memory[0] == "OK";
    for (std::size_t k = 0; k < boxes.size(); ++k) boxes[k] = memory[k + 1];
}

MachineList listFromFields(bool enabled, const std::array<std::string, 20>& boxes) {
    MachineList list;
    list[0] = enabled ? "OK" : "NG";
    for (std::size_t k = 0; k < boxes.size(); ++k) list[k + 1] = boxes[k];
    return list;
}

}  // namespace

OptionsFields OptionsModel::Form_Load() {
    OptionsFields f;
    const auto& form2 = core_.form2;
    // The rows of the table the traffic sample reads, so an entry's number names
    // the row that the sample then watches.
    for (std::size_t i = 0; i < form2.IfRows.size(); ++i)
        f.Combo1.push_back(std::to_string(i) + ": " + form2.IfRows[i].description);
    for (std::size_t i = 0; i < f.Combo1.size(); ++i) {
        if (f.Combo1[i] == form2.lblSoJu[3]) {
            f.Combo1Selected = i;
            break;
        }
    }

    auto& g = core_.g;
    const auto& codepage = core_.platform.codepage;
    loadList(g.AppDir + texts::AllowListFile, g.AllowList, f.ckPCOK, f.txtPC, codepage);
    loadList(g.AppDir + texts::DenyListFile, g.DenyList, f.ckPCNG, f.txtPC2, codepage);

    ReadSettings(g, core_.platform);
    const SettingsGlobals& s = g.settings;
    for (std::size_t i = 0; i < kIntervals.size(); ++i) {
        if (s.LogInterval == kIntervals[i]) f.cmbTIME = i;
    }
    // "open" that is no number shows the main window at start-up, so it reads as ticked.
    const auto open = wholeTextNumber(s.OpenFlag);
    f.chOPEN = !open || *open == 1;
    f.Check1 = s.StartFlag == 1;
    f.Check2 = s.PacketFlag == 1;
    f.Check3 = s.BeepFlag == 1;
    f.Check4 = s.LogFlag == 1;
    f.Check5 = s.WindowFlag == 1;
    f.lblCOLOR = s.LogColors;
    return f;
}

void OptionsModel::Combo1_LostFocus(const OptionsFields& fields) {
    if (!fields.Combo1Selected || *fields.Combo1Selected >= fields.Combo1.size()) return;
    core_.form2.lblSoJu[3] = fields.Combo1[*fields.Combo1Selected];
}

bool OptionsModel::breaksListFile(const std::string& entry) {
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const auto b = static_cast<unsigned char>(entry[i]);
        if (b == '"' || b < 0x20 || b == 0x7F) return true;
        // C1 controls, U+0080 to U+009F, are C2 80 to C2 9F in UTF-8.
        if (b == 0xC2 && i + 1 < entry.size()) {
            const auto next = static_cast<unsigned char>(entry[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

std::optional<RefusedEntry> OptionsModel::refusedEntry(const OptionsFields& fields) {
    for (std::size_t k = 0; k < fields.txtPC.size(); ++k) {
        if (breaksListFile(fields.txtPC[k])) return RefusedEntry{false, k};
    }
    for (std::size_t k = 0; k < fields.txtPC2.size(); ++k) {
        if (breaksListFile(fields.txtPC2[k])) return RefusedEntry{true, k};
    }
    return std::nullopt;
}

std::string OptionsModel::intervalToStore(const OptionsFields& fields, const std::string& current) {
    if (fields.cmbTIME && *fields.cmbTIME < kIntervals.size()) return kIntervals[*fields.cmbTIME];
    if (!current.empty()) return current;
    return kIntervals[0];  // "10", the interval of a new setting.ini
}

OptionsOkResult OptionsModel::Command1_Click(const OptionsFields& fields) {
    auto& platform = core_.platform;
    auto& g = core_.g;
    OptionsOkResult result;
    result.refused = refusedEntry(fields);
    if (result.refused) {
        const std::string text = std::string(result.refused->denyList ? texts::DenyListName : texts::AllowListName) +
                                 texts::EntryRefusedRow + std::to_string(result.refused->box + 1) +
                                 texts::EntryRefusedReason;
        platform.shell->MessageBox(text, texts::AppTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return result;
    }

    const MachineList allow = listFromFields(fields.ckPCOK, fields.txtPC);
    result.allowWritten = writeListFile(g.AppDir + texts::AllowListFile, allow, platform.codepage);
    if (result.allowWritten) g.AllowList = allow;

    const MachineList deny = listFromFields(fields.ckPCNG, fields.txtPC2);
    result.denyWritten = writeListFile(g.AppDir + texts::DenyListFile, deny, platform.codepage);
    if (result.denyWritten) g.DenyList = deny;

    SettingsGlobals next = g.settings;
    next.OpenFlag = fields.chOPEN ? "1" : "0";
    next.StartFlag = fields.Check1 ? 1 : 0;
    next.PacketFlag = fields.Check2 ? 1 : 0;
    next.BeepFlag = fields.Check3 ? 1 : 0;
    next.LogFlag = fields.Check4 ? 1 : 0;
    next.WindowFlag = fields.Check5 ? 1 : 0;
    next.LogInterval = intervalToStore(fields, g.settings.LogInterval);
    next.LogColors = fields.lblCOLOR;
    result.settingsWritten = writeSettingsFile(g.AppDir, next, platform);
    if (result.settingsWritten) {
        g.settings = next;
        core_.form2.Label1[3] =
            std::string(texts::MonitorIntervalPrefix) + g.settings.LogInterval + " " + texts::SecondsUnit;
    }

    if (!result.allWritten())
        platform.shell->MessageBox(texts::IniWriteError, texts::AppTitle, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return result;
}

void OptionsModel::Command3_Click(OptionsFields& fields) {
    fields.cmbTIME = 0;  // "10"
    fields.chOPEN = false;
    fields.Check1 = true;
    fields.Check2 = true;
    fields.Check3 = false;
    fields.Check4 = false;
    fields.Check5 = true;
    fields.lblCOLOR = {kSilver, kBlack};
}

void OptionsModel::Command5_Click(OptionsFields& fields) { fields.lblCOLOR = {kSilver, kBlack}; }

}  // namespace zent::core
