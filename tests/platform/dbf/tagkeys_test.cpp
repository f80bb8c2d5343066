#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/TagKeys.h"

namespace {

using dbf::TagKeys;

constexpr std::size_t kWidth = 6;  // width of each field

// A pair as the tests see it: the fields as written (blank-padded to kWidth) and the row.
struct Pair {
    std::vector<std::string> fields;
    std::uint32_t rec;
};

std::string Trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// The key a tag keeps: one field without its trailing blanks, or each field so
// after a byte with its length.
std::string KeptKey(const Pair& p) {
    if (p.fields.size() == 1)
        return Trimmed(p.fields[0]);
    std::string k;
    for (const std::string& f : p.fields) {
        const std::string t = Trimmed(f);
        k += static_cast<char>(t.size());
        k += t;
    }
    return k;
}

// The order every tag must give: the padded fields joined, bytes unsigned, then the row.
bool PaddedLess(const Pair& a, const Pair& b) {
    std::string x, y;
    for (const std::string& f : a.fields)
        x += f;
    for (const std::string& f : b.fields)
        y += f;
    return x != y ? x < y : a.rec < b.rec;
}

// How the pairs of a case are made: the number of fields, and a text every first
// field starts with (hit keys often share a beginning), followed or not by random text.
struct Shape {
    std::size_t fields;
    std::string lead;
    bool randomFirst = true;
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.fields << " field(s), first starting with " << testing::PrintToString(shape.lead)
        << (shape.randomFirst ? " and more" : " only");
}

// Fields from a few bytes around the blank (a tab sorts below it, '~' above), so that
// ties, inner blanks and keys differing only past a shorter key's end are common.
std::vector<Pair> RandomPairs(const Shape& shape, std::size_t n, std::uint32_t firstRec, unsigned seed) {
    std::mt19937 gen(seed);
    const std::string alphabet = "ab \t~";
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < n; ++i) {
        Pair p{{}, firstRec + static_cast<std::uint32_t>(i)};
        for (std::size_t f = 0; f < shape.fields; ++f) {
            const bool random = f > 0 || shape.randomFirst;
            std::string s(random ? gen() % (kWidth + 1) : 0, ' ');
            for (char& c : s)
                c = alphabet[gen() % alphabet.size()];
            if (f == 0)
                s = shape.lead + s;
            s.resize(kWidth + (f == 0 ? shape.lead.size() : 0), ' ');
            p.fields.push_back(s);
        }
        pairs.push_back(std::move(p));
    }
    return pairs;
}

std::vector<std::pair<std::string, std::uint32_t>> Expected(std::vector<Pair> pairs) {
    std::sort(pairs.begin(), pairs.end(), PaddedLess);
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (const Pair& p : pairs)
        out.emplace_back(KeptKey(p), p.rec);
    return out;
}

std::vector<std::pair<std::string, std::uint32_t>> Forward(const TagKeys& keys) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (auto it = keys.begin(); it != keys.end(); ++it)
        out.emplace_back(std::string(it->key), it->rec);
    return out;
}

std::vector<std::pair<std::string, std::uint32_t>> Backward(const TagKeys& keys) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    for (auto it = keys.end(); it != keys.begin();) {
        --it;
        out.emplace_back(std::string(it->key), it->rec);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

void LoadAll(TagKeys& keys, const std::vector<Pair>& pairs) {
    keys.Clear();
    std::vector<TagKeys::Entry> entries;
    for (const Pair& p : pairs)
        entries.push_back({keys.Keep(KeptKey(p)), p.rec});
    keys.Load(std::move(entries));
}

// The row a search lands on (0: the end), as the expected order gives it.
std::uint32_t RecAt(const TagKeys& keys, TagKeys::iterator it) { return it == keys.end() ? 0 : it->rec; }

// Searches on every key of the pairs and a few absent ones agree with the expected order.
void CheckSearches(const TagKeys& keys, const std::vector<Pair>& pairs, const Shape& shape) {
    std::vector<Pair> sorted = pairs;
    std::sort(sorted.begin(), sorted.end(), PaddedLess);
    std::vector<Pair> probes = pairs;
    for (Pair p : RandomPairs(shape, 40, 1, 99)) {
        p.rec = 0;  // no row has it: found only by the bounds
        probes.push_back(std::move(p));
    }
    for (const Pair& probe : probes) {
        const std::string k = KeptKey(probe);
        SCOPED_TRACE(testing::PrintToString(k));
        Pair low = probe, high = probe;
        low.rec = 0;
        high.rec = UINT32_MAX;
        const auto lo = std::lower_bound(sorted.begin(), sorted.end(), low, PaddedLess);
        const auto hi = std::upper_bound(sorted.begin(), sorted.end(), high, PaddedLess);
        EXPECT_EQ(RecAt(keys, keys.LowerBound(k)), lo == sorted.end() ? 0 : lo->rec);
        EXPECT_EQ(RecAt(keys, keys.UpperBound(k)), hi == sorted.end() ? 0 : hi->rec);
        EXPECT_EQ(keys.Find(k, probe.rec) != keys.end(), probe.rec != 0);
    }
    EXPECT_EQ(Forward(keys), Expected(pairs));
}

class TagKeysOrder : public ::testing::TestWithParam<Shape> {};

// A tag loaded from the rows at once and one built pair by pair hold the same order,
// walk the same both ways, find the same, and stay so through later changes.
TEST_P(TagKeysOrder, LoadedAndInsertedTagsAgreeThroughChanges) {
    const Shape& shape = GetParam();
    const std::size_t fieldCount = shape.fields;
    std::vector<Pair> pairs = RandomPairs(shape, 600, 1, 5);
    TagKeys loaded(fieldCount > 1), inserted(fieldCount > 1);
    LoadAll(loaded, pairs);
    for (const Pair& p : pairs)
        inserted.Insert(KeptKey(p), p.rec);
    const auto check = [&](const char* when) {
        for (const TagKeys* keys : {&loaded, &inserted}) {
            SCOPED_TRACE(std::string(keys == &loaded ? "loaded" : "inserted") + ", " + when);
            CheckSearches(*keys, pairs, shape);
            EXPECT_EQ(Backward(*keys), Expected(pairs));
        }
    };
    check("as built");
    // The order the rows come in does not matter.
    for (unsigned seed = 1; seed <= 4; ++seed) {
        std::vector<Pair> shuffled = pairs;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(seed));
        TagKeys again(fieldCount > 1);
        LoadAll(again, shuffled);
        EXPECT_EQ(Forward(again), Expected(pairs)) << "rows shuffled with seed " << seed;
    }

    // Rows appended (the first change of a loaded tag), then changed.
    for (const Pair& p : RandomPairs(shape, 100, 601, 31)) {
        pairs.push_back(p);
        loaded.Insert(KeptKey(p), p.rec);
        inserted.Insert(KeptKey(p), p.rec);
    }
    check("after appends");
    std::mt19937 gen(17);
    const std::vector<Pair> changed = RandomPairs(shape, 150, 0, 23);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        Pair& p = pairs[gen() % pairs.size()];
        for (TagKeys* keys : {&loaded, &inserted}) {
            const auto it = keys->Find(KeptKey(p), p.rec);
            ASSERT_NE(it, keys->end());
            keys->Erase(it);
            keys->Insert(KeptKey(changed[i]), p.rec);
        }
        p.fields = changed[i].fields;
    }
    check("after changes");

    // A loaded tag whose first change is an erase.
    LoadAll(loaded, pairs);
    const auto it = loaded.Find(KeptKey(pairs[5]), pairs[5].rec);
    ASSERT_NE(it, loaded.end());
    loaded.Erase(it);
    pairs.erase(pairs.begin() + 5);
    EXPECT_EQ(Forward(loaded), Expected(pairs));
}

INSTANTIATE_TEST_SUITE_P(Shapes, TagKeysOrder,
                         ::testing::Values(Shape{1, ""}, Shape{2, ""}, Shape{3, ""}, Shape{1, "OBJECT_"},
                                           Shape{2, "x  "}, Shape{1, "x \t"}, Shape{2, "same", false},
                                           Shape{1, "same", false}));

// A key ending inside the beginning the others share stands for blanks there: "x"
// sorts before "x  a\t" although past that beginning only the latter has a byte below
// the blank.
TEST(TagKeys, AShortKeyInsideTheSharedBeginningSortsAsPadded) {
    for (const bool fields : {false, true}) {
        SCOPED_TRACE(fields ? "several fields" : "one field");
        TagKeys keys(fields);
        std::vector<TagKeys::Entry> entries;
        std::uint32_t rec = 0;
        for (std::string k : {"x  ab", "x", "x  a\t"}) {
            if (fields)
                k = static_cast<char>(k.size()) + k + '\0';  // a second, empty field
            entries.push_back({keys.Keep(k), ++rec});
        }
        keys.Load(std::move(entries));
        std::vector<std::uint32_t> order;
        for (const TagKeys::Entry& e : keys)
            order.push_back(e.rec);
        EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 1}));
    }
}

// Keys erased in bulk are moved out of their blocks; the kept keys read as before.
TEST(TagKeys, ManyChangedKeysKeepTheirText) {
    TagKeys keys(false);
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < 12000; ++i)
        texts.push_back(std::string(200, static_cast<char>('a' + i % 26)) + std::to_string(i));
    for (std::uint32_t i = 0; i < texts.size(); ++i)
        keys.Insert(texts[i], i + 1);
    for (std::uint32_t i = 0; i < texts.size(); ++i)
        if (i % 10 != 0)
            keys.Erase(keys.Find(texts[i], i + 1));
    std::vector<std::pair<std::string, std::uint32_t>> expected;
    for (std::uint32_t i = 0; i < texts.size(); i += 10)
        expected.emplace_back(texts[i], i + 1);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Forward(keys), expected);
    keys.Insert("zz", 1);
    EXPECT_EQ(keys.Find("zz", 1)->key, "zz");
}

}  // namespace
