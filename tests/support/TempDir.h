#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

// The name of a folder a Windows user may well unpack into: an umlaut, an accent, blanks
// and CJK characters.
inline const std::string kUnusualFolderName = "Prüfung josé 東京";

// A path from UTF-8 text and back through the standard's char8_t conversions (a plain
// std::string is read in another code page on Windows). Tests make their files with
// these, not with the program's own helper.
inline std::filesystem::path U8Path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string U8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A fresh folder under the system's temporary folder, removed with everything in it.
// Names inside it are UTF-8 text.
class TempDir {
public:
    TempDir() {
        // A random name that this call creates itself (portable mkdtemp).
        std::random_device seed;
        std::mt19937_64 random(seed());
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / ("lorvane-test-" + std::to_string(random() % 1000000000000ULL));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Full path of a name inside the folder, as text.
    std::string File(const std::string& name) const { return U8Text(path_ / U8Path(name)); }

    void Write(const std::string& name, const std::string& content) const {
        const auto p = path_ / U8Path(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(path_ / U8Path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    std::filesystem::path path_;
};
