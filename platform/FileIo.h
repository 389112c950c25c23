#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Small file helpers shared by every family: bounded whole-file reads, atomic
// replacement of settings files, and creation of files that must never be
// replaced. Every file written goes through a temporary beside it, so a file
// under its final name is either whole or not there.
namespace zent::platform {

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);
// Creates the folder when missing; true when it exists afterwards.
bool ensureFolder(const std::string& path);

// The most readWholeFile takes from one file.
inline constexpr std::size_t kReadLimit = std::size_t{64} << 20;

enum class ReadStatus {
    Ok,          // bytes hold the whole file
    Missing,     // no such file
    CannotOpen,  // it exists but could not be opened or examined
    NotRegular,  // a folder, a FIFO, a device...: refused without reading
    TooLarge,    // larger than `limit`: refused, or bytes hold its first `limit` bytes
    ReadFailed,  // a read error part-way; bytes hold what came before it
};

// What a read does with a file larger than its limit.
enum class Oversize {
    Refuse,     // reads none of it: its size alone says it is too large
    TakeFirst,  // takes its first `limit` bytes
};

struct FileRead {
    ReadStatus status = ReadStatus::CannotOpen;
    std::string bytes;
    bool ok() const { return status == ReadStatus::Ok; }
};

// Reads a regular file, up to limit bytes. Anything else is refused at once:
// the open never waits (a FIFO with no writer) and a device is never read.
FileRead readWholeFile(const std::string& path, std::size_t limit = kReadLimit, Oversize oversize = Oversize::Refuse);

// A file written whole under a temporary name beside its target (synced to disk),
// waiting to take its final name. Whatever happens, the temporary name is gone
// once the object is.
class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes bytes to temporaryPathFor(base), with the mode (and, as far as we may,
    // the owner) of the regular file modeOf when there is one. False when any step
    // failed; nothing is left on disk then.
    bool write(const std::string& base, std::string_view bytes, const std::string& modeOf = {});

    enum class Taken { Yes, Exists, Failed };
    // Gives the file the name path unless something has that name already: never
    // replaces. The temporary stays for another try after Exists.
    Taken takeNewName(const std::string& path);
    // Gives the file the name path, replacing what had it.
    bool replace(const std::string& path);

private:
    std::string temp_;
};

// The temporary name that a write of base goes through: base + ".tmp" + the
// process id + "-" + a random number.
std::string temporaryPathFor(const std::string& base);
// Splits a file name made by temporaryPathFor into the base's file name; nothing
// for any other name.
std::optional<std::string> temporaryNameBase(std::string_view fileName);
// Removes the regular files in folder whose name temporaryPathFor made for a base
// that ours accepts: what an interrupted write left. Returns how many went.
std::size_t removeTemporaryFiles(const std::string& folder, const std::function<bool(const std::string&)>& ours);
// Removes what interrupted replacements of path left: the temporaries beside it
// and, when it is a symbolic link, beside the file it leads to.
std::size_t removeTemporariesOf(const std::string& path);

// The file that a write of path reaches: path itself, or where its chain of
// symbolic links ends (which need not exist yet). Nothing for a loop.
std::optional<std::string> linkTarget(const std::string& path);

// Replaces or creates the file at path (through a symbolic link, the file it leads
// to) by writing a temporary file beside it and renaming that over it, so a write
// that fails leaves the old file as it was. Refused, with nothing written: a target
// that is no regular file (a folder, a FIFO, a device), and a file that the user
// may not write.
bool replaceFileAtomically(const std::string& path, std::string_view bytes);
// Creates path only if it does not exist yet, written whole.
enum class CreateResult { Created, Exists, Failed };
CreateResult createFileExclusively(const std::string& path, std::string_view bytes);

}  // namespace zent::platform
