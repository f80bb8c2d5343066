/*
 * Gives each fuzz target one private work folder and writes input bytes into it. The folder is
 * made under the system temp directory on the first WorkDir call and removed with its contents at
 * exit. WriteFile goes through WorkDir, so the folder always exists before a file is written, and
 * either failure aborts through Fail.
 */
#include "FuzzTarget.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace fuzz {
namespace {

struct Folder {
    std::string path;
    Folder() {
        // A random name that this call creates itself (portable mkdtemp).
        std::random_device seed;
        std::mt19937_64 random(seed());
        const auto base = std::filesystem::temp_directory_path();
        // create_directory returns false for a name already taken, so a clash just tries another
        // random name, up to 100 times.
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            auto candidate = base / ("lorvane-fuzz-" + std::to_string(random() % 1000000000000ULL));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec))
                path = candidate.string();
        }
        if (path.empty())
            Fail("cannot make a work folder");
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& WorkDir() {
    static Folder folder;
    return folder.path;
}

std::string WriteFile(const std::string& name, std::string_view bytes) {
    const std::string path = WorkDir() + "/" + name;
    // trunc makes a reused name such as "f.sql" hold only this input's bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write a work file");
    return path;
}

}  // namespace fuzz
