#pragma once
#include <cstddef>
#include <string>

#include "Codepage.h"
#include "FileIo.h"

// Initialization files: sections of key=value lines, read and written as the
// profile functions do. Texts in memory are UTF-8; files use the code page, or
// CP932 for a file whose text is not valid in it (Codepage::forFileText), and a
// writer keeps the code page that the file is in. A file larger than the read
// limit is neither read nor written.
namespace zent::platform {

// The section's lines, each followed by one NUL, cut to at most bufferSize - 2
// bytes on a character boundary. Its size is the count copied; empty when the file or
// section is missing or holds no line. When status is given, it receives how the
// file read went (a file that is not regular or too large is not read).
std::string GetPrivateProfileSection(const std::string& section, std::size_t bufferSize,
                                     const std::string& path, const Codepage& codepage,
                                     ReadStatus* status = nullptr);

// Replaces the whole section by the NUL-separated lines of text. Other sections
// stay byte for byte; a missing section is appended and a missing file created.
// A file that exists but cannot be read whole is left alone (false).
bool WritePrivateProfileSection(const std::string& section, const std::string& text,
                                const std::string& path, const Codepage& codepage);

// Sets one key: in place when it exists, else at the end of its section.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path,
                               const Codepage& codepage);

}  // namespace zent::platform
