#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Version, names, clocks, folders and the single-instance guard.
namespace zent::platform {

inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// Window effects that popups can use: none, a gradient, a gradient with transparency.
inline constexpr std::uint8_t WINDOW_EFFECTS_NONE = 0;
inline constexpr std::uint8_t WINDOW_EFFECTS_GRADIENT = 1;
inline constexpr std::uint8_t WINDOW_EFFECTS_GRADIENT_TRANSPARENCY = 2;

struct OsVersionInfo {
    std::uint32_t dwOSVersionInfoSize = 148;
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;
    std::string szCSDVersion;
    // The window effects the system states itself. Unset: they follow from the
    // version (NT 5.0 and later: gradient and transparency; Windows 98 and ME: gradient).
    std::optional<std::uint8_t> windowEffects;
};

// A local wall-clock reading, taken in one call so date and time agree.
struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class System {
public:
    virtual ~System() = default;

    // Fills the record and returns true; false when the version cannot be read.
    virtual bool GetVersionEx(OsVersionInfo& info) = 0;
    // The computer name when it fits a buffer of bufferSize bytes with its NUL.
    virtual std::optional<std::string> GetComputerName(std::size_t bufferSize) = 0;
    virtual std::optional<std::string> GetUserName() = 0;
    // Milliseconds since the machine started: the 32-bit view and the full count.
    virtual std::uint32_t GetTickCount() = 0;
    virtual std::uint64_t GetTickCount64() = 0;
    virtual std::string GetTempPath() = 0;
    virtual LocalTime LocalNow() = 0;
    // Takes the single-instance guard named by key; false when another holder runs.
    virtual bool AcquireInstanceGuard(const std::string& key) = 0;
};

}  // namespace zent::platform
