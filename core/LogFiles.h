#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Codepage.h"
#include "EventPump.h"
#include "FileIo.h"

// Log files: dated names in LogData, the text format, reading a file back.
namespace zent::core {

// AppDir + "LogData/" + stem + "-" + N + ".txt".
std::string datedLogPath(const std::string& appDir, const std::string& stem, unsigned n);

// The first N from 1 whose dated name does not exist, yielding before each test.
// Stops with nothing after a bound so a folder that cannot be tested never spins.
std::optional<std::string> findFreeDatedName(const std::string& appDir, const std::string& stem,
                                             platform::EventPump& pump);

// True for the base name of the temporary files that saving a dated log goes
// through (the date, YYYYMMDD), so the ones an interrupted save left can go.
bool isDatedLogTemporaryBase(const std::string& base);

// Each line as one text line ended by CR LF, in the code page.
std::string logFileText(const std::vector<std::string>& lines, const platform::Codepage& codepage);
// What reading a log file gave: its lines (CR LF and LF line ends) and how the
// read went. A file cut at the limit or by a read error gives its whole lines
// before the cut; one that is refused or cannot be opened gives none.
struct LogFileContent {
    platform::ReadStatus status = platform::ReadStatus::CannotOpen;
    std::vector<std::string> lines;
};
LogFileContent readLogFile(const std::string& path, const platform::Codepage& codepage,
                           std::size_t limit = platform::kReadLimit);

// Writes the view to a new dated file in LogData, never replacing an existing
// file (a name taken meanwhile moves on to the next N). The file is written whole
// under a temporary name first, so a dated file is either whole or not there.
// Returns the path written.
std::optional<std::string> saveToNewDatedFile(const std::string& appDir, const std::string& stem,
                                              const std::vector<std::string>& lines,
                                              const platform::Codepage& codepage, platform::EventPump& pump);

}  // namespace zent::core
