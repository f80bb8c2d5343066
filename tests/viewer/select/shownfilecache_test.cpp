// A big file shown again after another click is not loaded again unless the file, or
// the way it is loaded, changed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "core/regex/RegExpr.h"
#include "core/state/AppState.h"
#include "support/RecordingPanels.h"
#include "support/TempDir.h"
#include "viewer/select/HitSelect.h"
#include "viewer/select/ShownFileCache.h"

namespace {

// Each test gets a fresh temporary folder, state, recording status bar, hit record and cache; the
// record and the cache live across all steps of a test, so each step sees what the steps before it
// left.
struct FileHitFixture : ::testing::Test {
    TempDir dir;
    AppState s;
    RecordingPanels panels;
    Rec_Sel rec;
    ShownFileCache cache;

    void SetUp() override {
        s.StatusBar = &panels;
        s.SearchRegex->AssignExpression("zebra");
        rec.TIP = "FOLDER";
        rec.TIP_S = "F";
        rec.NAME = "big.sql";
        rec.FolderPath = dir.Path().string() + "/";
        rec.FullName = "big.sql";
    }
    // A file of one long line with a match in it, then a short line.
    void Write(std::size_t bytes, const std::string& tail) {
        std::ofstream f(dir.File("big.sql"), std::ios::binary);
        // The match sits at the end of the long first line, so with bytes set to kMinBytes the
        // file is a little over kMinBytes long; a tail changes both the size and the text.
        f << std::string(bytes, 'a') << " v := zebra" << tail << ";\nend;\n";
    }
    // The loads for display since the last call.
    int Loads() {
        int n = 0;
        for (const auto& call : panels.calls)
            n += std::get<1>(call) == "Loading for display" ? 1 : 0;
        panels.calls.clear();
        return n;
    }
    // What the loader itself shows now.
    MemoLines Fresh() {
        // The loader works on a copy so that nothing it sets on the record reaches the record the
        // cache is given.
        Rec_Sel copy = rec;
        MemoLines lines;
        CompMemoOb_1(s, copy, lines);
        // Drops this reference load from the recorded calls, so the step's count sees only the
        // cache's own loads.
        Loads();
        return lines;
    }
};

}  // namespace

TEST_F(FileHitFixture, ABigFileIsLoadedAgainOnlyWhenItOrItsLoadChanged) {
    // Files of kMinBytes and kMinBytes + 10 are kept by the cache; the 100-byte file of the last
    // steps is loaded again on every click.
    const std::size_t big = ShownFileCache::kMinBytes;
    Write(big, "");
    const struct {
        const char* name;
        std::function<void()> change;
        int loads;
    } steps[] = {
        {"first click", [] {}, 1},
        {"second click", [] {}, 0},
        {"third click", [] {}, 0},
        {"another expression", [&] { s.SearchRegex->AssignExpression("v := zebra"); }, 1},
        {"the same again", [] {}, 0},
        {"comments excluded", [&] { rec.CurComments = true; }, 1},
        {"case of the expression", [&] { s.SearchRegex->SetModifierFlag(1, !s.SearchRegex->GetModifierFlag(1)); }, 1},
        {"the file rewritten", [&] { Write(big + 10, " || zebra2"); }, 1},
        {"the same file again", [] {}, 0},
        {"a small file", [&] { Write(100, ""); }, 1},
        {"the small file again", [] {}, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The reference is taken after the change and before the cache runs, so it reflects the
        // current file and settings.
        const MemoLines expected = Fresh();
        MemoLines shown;
        // Cleared so that the check below proves the cache fills SavedName again, whether it
        // loaded the file or reused it.
        rec.SavedName.clear();
        cache.CompMemo(s, rec, shown);
        EXPECT_EQ(Loads(), step.loads);
        EXPECT_EQ(shown, expected);
        // The lines are handed back to the cache; the last test shows that a click without this
        // loads the file again.
        cache.Keep(shown);
        EXPECT_EQ(rec.SavedName, "big.sql");
        EXPECT_EQ(rec.NAME, "big.sql");
    }
}

TEST_F(FileHitFixture, ANoticeInsteadOfTheFileIsNotKept) {
    Write(ShownFileCache::kMinBytes, "");
    // Too little memory: the loader's notice, and the next click tries again.
    std::uint64_t available = 1000;
    s.AvailableMemory = [&] { return available; };
    MemoLines shown;
    cache.CompMemo(s, rec, shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "The file is not displayed due to lack of available memory.");
    // Keeping a notice must not make it the cached content: once memory is plentiful, the next
    // click loads the file exactly once.
    cache.Keep(shown);
    available = std::uint64_t{1} << 40;
    const MemoLines expected = Fresh();
    cache.CompMemo(s, rec, shown);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Loads(), 1);
}

TEST_F(FileHitFixture, LinesLentAndNotGivenBackAreLoadedAgain) {
    Write(ShownFileCache::kMinBytes, "");
    const MemoLines expected = Fresh();
    MemoLines shown;
    cache.CompMemo(s, rec, shown);
    shown.clear();  // never given back
    cache.CompMemo(s, rec, shown);
    // One load for each click, since no lines were kept between them.
    EXPECT_EQ(Loads(), 2);
    EXPECT_EQ(shown, expected);
}
