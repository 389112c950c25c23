#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The system's narrow code page: the locale's character set, through iconv.
namespace zent::platform {

class Codepage {
public:
    // codeset as iconv names it ("UTF-8", "CP932"); Shift-JIS spellings map to CP932.
    explicit Codepage(std::string codeset);
    // The character set of the current locale; a C or POSIX locale counts as UTF-8.
    static Codepage fromLocale();

    const std::string& codeset() const { return codeset_; }
    bool isUtf8() const { return utf8_; }

    // UTF-8 text to the code page; characters it cannot hold become '?'.
    std::string toNarrow(std::string_view utf8) const;
    // Code-page bytes to UTF-8; bytes that are not valid text become U+FFFD.
    std::string toUtf8(std::string_view narrow) const;

    // How many byte sequences of narrow are not valid text in the code page.
    std::size_t invalidSequences(std::string_view narrow) const;
    // Whether every character of the UTF-8 text has its own bytes in the code page.
    bool canHold(std::string_view utf8) const;
    // The code page a file's bytes are read and written back in: this one when they
    // are text in it; else CP932 (a file from a Japanese Windows machine) when that
    // reads them with fewer faults. So a file's text survives a read and a write.
    Codepage forFileText(std::string_view bytes) const;
    bool operator==(const Codepage& other) const { return codeset_ == other.codeset_; }

private:
    std::string codeset_;
    bool utf8_ = true;
};

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string sanitizeUtf8(std::string_view bytes);

}  // namespace zent::platform
