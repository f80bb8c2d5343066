#include "platform/sys/Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

// Texts turn into the very names the system shows, and back: a folder made through the
// helper is the folder of that name, and its entries read back as the same text.
TEST(Utf8Path, NamesRoundTripThroughTheFileSystem) {
    TempDir dir;
    for (const std::string& name : {std::string("plain"), kUnusualFolderName, std::string("Jürgen"),
                                    std::string("€ sign"), std::string("𝄞 clef")}) {
        SCOPED_TRACE(name);
        const std::string folder = dir.File(name);
        const std::filesystem::path p = sys::PathFromUtf8(folder);
        EXPECT_EQ(p, U8Path(folder));
        ASSERT_TRUE(std::filesystem::create_directory(p));
        EXPECT_TRUE(std::filesystem::is_directory(U8Path(folder)));
        EXPECT_EQ(sys::Utf8FromPath(p), folder);
        EXPECT_EQ(sys::Utf8FromPath(p.filename()), name);
    }
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        seen += sys::Utf8FromPath(entry.path()) == dir.File(kUnusualFolderName);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(sys::PathFromUtf8(""), std::filesystem::path());
    EXPECT_EQ(sys::Utf8FromPath({}), "");
}

}  // namespace
