#include "FuzzTarget.h"

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace fuzz {
namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lorvane-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail("cannot make a work folder");
        path = pattern;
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write a work file");
    return path;
}

}  // namespace fuzz
