#include "platform/sys/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace sys {

#ifdef _WIN32
// The system's own conversions: a stray byte or a lone surrogate (a name on the disk need
// not be valid UTF-16) becomes U+FFFD instead of the exception path::u8string() throws.
std::filesystem::path PathFromUtf8(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return std::filesystem::path(wide);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}
#else
// Names are bytes here: a name that is not UTF-8 still round-trips.
std::filesystem::path PathFromUtf8(const std::string& text) { return std::filesystem::path(text); }
std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }
#endif

}  // namespace sys
