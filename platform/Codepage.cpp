#include "Codepage.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>

namespace zent::platform {
namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string normalizeCodeset(const std::string& name) {
    const std::string u = upper(name);
    if (u.empty() || u == "UTF-8" || u == "UTF8" || u == "ANSI_X3.4-1968" || u == "ASCII" || u == "US-ASCII" ||
        u == "POSIX" || u == "C")
        return "UTF-8";
    if (u == "SHIFT_JIS" || u == "SHIFT-JIS" || u == "SJIS" || u == "WINDOWS-31J" || u == "MS_KANJI" || u == "CP932")
        return "CP932";
    return name;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not valid.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1Fu; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0Fu; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07u; }
    else return 0;
    if (i + len > text.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

std::size_t invalidUtf8Sequences(std::string_view text) {
    std::size_t faults = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8SequenceLength(text, i);
        if (len == 0) ++faults;
        i += len == 0 ? 1 : len;
    }
    return faults;
}

// Converts with iconv; an input sequence it cannot take is skipped (invalidStep
// bytes, or one whole UTF-8 character) and replaced by replacement. faults, when
// given, counts those sequences.
std::string convert(std::string_view input, const char* to, const char* from, std::string_view replacement,
                    bool inputIsUtf8, std::size_t* faults = nullptr) {
    iconv_t cd = iconv_open(to, from);
    // A code set that iconv does not know: pass the bytes through, but never hand
    // out text that is not UTF-8.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (faults != nullptr) *faults = invalidUtf8Sequences(input);
        return inputIsUtf8 ? std::string(input) : sanitizeUtf8(input);
    }
    if (faults != nullptr) *faults = 0;
    std::string out;
    out.reserve(input.size() * 2);
    std::size_t pos = 0;
    char buffer[1024];
    while (pos < input.size()) {
        char* inPtr = const_cast<char*>(input.data() + pos);
        std::size_t inLeft = input.size() - pos;
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        pos = static_cast<std::size_t>(inPtr - input.data());
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the offending input and mark it.
        std::size_t step = 1;
        if (inputIsUtf8) {
            const std::size_t len = utf8SequenceLength(input, pos);
            step = len == 0 ? 1 : len;
        }
        pos += step;
        out.append(replacement);
        if (faults != nullptr) ++*faults;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

}  // namespace

std::string sanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t len = utf8SequenceLength(bytes, i);
        if (len == 0) {
            out.append("\xEF\xBF\xBD");
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

Codepage::Codepage(std::string codeset) : codeset_(normalizeCodeset(codeset)), utf8_(codeset_ == "UTF-8") {}

Codepage Codepage::fromLocale() {
    std::setlocale(LC_CTYPE, "");
    const char* name = nl_langinfo(CODESET);
    return Codepage(name ? name : "UTF-8");
}

std::string Codepage::toNarrow(std::string_view utf8) const {
    if (utf8_) return sanitizeUtf8(utf8);
    return convert(utf8, codeset_.c_str(), "UTF-8", "?", true);
}

std::string Codepage::toUtf8(std::string_view narrow) const {
    if (utf8_) return sanitizeUtf8(narrow);
    return convert(narrow, "UTF-8", codeset_.c_str(), "\xEF\xBF\xBD", false);
}

std::size_t Codepage::invalidSequences(std::string_view narrow) const {
    if (utf8_) return invalidUtf8Sequences(narrow);
    std::size_t faults = 0;
    convert(narrow, "UTF-8", codeset_.c_str(), {}, false, &faults);
    return faults;
}

bool Codepage::canHold(std::string_view utf8) const {
    if (utf8_) return invalidUtf8Sequences(utf8) == 0;
    std::size_t faults = 0;
    convert(utf8, codeset_.c_str(), "UTF-8", {}, true, &faults);
    return faults == 0;
}

Codepage Codepage::forFileText(std::string_view bytes) const {
    const std::size_t faults = invalidSequences(bytes);
    if (faults == 0) return *this;
    const Codepage windows("CP932");
    if (windows == *this) return *this;
    return windows.invalidSequences(bytes) < faults ? windows : *this;
}

}  // namespace zent::platform
