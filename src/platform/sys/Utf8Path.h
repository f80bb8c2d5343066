// Tested by tests/platform/sys/utf8path_test.cpp
#pragma once

// Paths are UTF-8 texts throughout the program. std::filesystem::path reads and writes a
// plain std::string in the C runtime's code page on Windows (not the UTF-8 of the
// manifest), so every path made from a text, and every text taken from a path, goes
// through these two.

#include <filesystem>
#include <string>

namespace sys {

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace sys
