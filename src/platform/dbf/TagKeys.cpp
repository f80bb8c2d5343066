/*
 * Implements the key store of one tag: keys are copied into large blocks, pairs sit in a sorted
 * array after Load and move into a std::set whose nodes come from a per-tag pool on the first
 * Insert or Erase. Lookups choose the set or a binary search over the array by tree_. Comparisons
 * treat keys as blank-padded, field by field when a key holds several length-prefixed fields.
 * Erase counts the bytes of dropped keys and compacts the blocks once they outweigh the kept ones.
 */
#include "platform/dbf/TagKeys.h"

#include <algorithm>
#include <cstring>

namespace dbf {
namespace {

constexpr std::size_t kNodeBlock = std::size_t{1} << 16;  // bytes of nodes per block
constexpr std::size_t kKeyBlock = std::size_t{1} << 16;   // bytes of keys per block

}  // namespace

void* TagKeys::NodePool::Get(std::size_t size) {
    // Rounds up to pointer alignment (41 bytes become 48 with 8-byte pointers), so every node in a
    // block stays aligned and can hold the free-list link.
    size = (size + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    if (size_ == 0)
        size_ = size;
    if (size != size_)
        throw std::bad_alloc();  // one tree allocates nodes of one type only
    // A freed node's first bytes hold the next freed node; memcpy reads that link without type
    // punning.
    if (freed_) {
        void* node = freed_;
        std::memcpy(&freed_, node, sizeof freed_);
        return node;
    }
    if (left_ == 0) {
        // At least one node per block, even for a node larger than a block.
        left_ = std::max<std::size_t>(1, kNodeBlock / size_);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(left_ * size_));
        next_ = blocks_.back().get();
    }
    void* node = next_;
    next_ += size_;
    --left_;
    return node;
}

void TagKeys::NodePool::Put(void* node) {
    std::memcpy(node, &freed_, sizeof freed_);
    freed_ = node;
}

void TagKeys::NodePool::Clear() {
    // The blocks hold every node, so the set using them must already be emptied, as TagKeys::Clear
    // does first.
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    freed_ = nullptr;
}

int TagKeys::CompareFields(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    // Each field is a length byte and that many bytes, e.g. "\x03ABC\x01X"; fields compare
    // pairwise as padded text.
    while (i < a.size() && j < b.size()) {
        const std::size_t la = static_cast<unsigned char>(a[i]), lb = static_cast<unsigned char>(b[j]);
        if (const int c = ComparePadded(a.substr(i + 1, la), b.substr(j + 1, lb)))
            return c;
        i += 1 + la;
        j += 1 + lb;
    }
    return 0;  // the keys of one tag have the same fields
}

int TagKeys::ComparePadded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    // Example: "AB" against "AB  C" has equal common bytes; the longer rest "  C" skips blanks,
    // and 'C' above blank makes the longer key greater, returning -1 here since b is longer.
    if (const int c = n ? std::memcmp(a.data(), b.data(), n) : 0)
        return c;
    // The longer key's rest against the blanks the shorter one stands for.
    const bool aLonger = a.size() > n;
    for (const char ch : (aLonger ? a : b).substr(n)) {
        const auto u = static_cast<unsigned char>(ch);
        if (u != ' ')
            return (u > ' ') == aLonger ? 1 : -1;
    }
    return 0;
}

TagKeys::TagKeys(bool fields)
    : pool_(std::make_unique<NodePool>()), set_(Less{fields}, PoolAllocator<Entry>(pool_.get())) {}

TagKeys::~TagKeys() = default;

std::string_view TagKeys::Keep(std::string_view key) {
    if (key.empty())
        return {};
    // The rest of the old block is left unused; a key larger than a block gets a block of its own
    // size.
    if (key.size() > room_) {
        room_ = std::max(kKeyBlock, key.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
        free_ = blocks_.back().get();
    }
    char* at = free_;
    std::memcpy(at, key.data(), key.size());
    free_ += key.size();
    room_ -= key.size();
    liveBytes_ += key.size();
    return {at, key.size()};
}

TagKeys::iterator TagKeys::Find(std::string_view key, std::uint32_t rec) const {
    const Entry e{key, rec};
    if (tree_)
        return iterator(set_.find(e));
    const Less less = set_.key_comp();
    // lower_bound already rules out less(*it, e), so !less(e, *it) means an exact match of key and
    // row.
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), e, less);
    return iterator(it != sorted_.end() && !less(e, *it) ? &*it : sorted_.data() + sorted_.size());
}

TagKeys::iterator TagKeys::LowerBound(std::string_view key) const {
    // Row 0 sorts before every row of the key, giving its first entry; UINT32_MAX below gives the
    // first entry past it.
    const Entry e{key, 0};
    if (tree_)
        return iterator(set_.lower_bound(e));
    return iterator(sorted_.data() +
                    (std::lower_bound(sorted_.begin(), sorted_.end(), e, set_.key_comp()) - sorted_.begin()));
}

TagKeys::iterator TagKeys::UpperBound(std::string_view key) const {
    const Entry e{key, UINT32_MAX};
    if (tree_)
        return iterator(set_.upper_bound(e));
    return iterator(sorted_.data() +
                    (std::upper_bound(sorted_.begin(), sorted_.end(), e, set_.key_comp()) - sorted_.begin()));
}

void TagKeys::MakeTree() {
    if (tree_)
        return;
    // In order, each pair goes in at the end: no search.
    for (const Entry& e : sorted_)
        set_.emplace_hint(set_.end(), e);
    tree_ = true;
    // Swapping with an empty vector releases the array's memory.
    std::vector<Entry>().swap(sorted_);
}

TagKeys::iterator TagKeys::Insert(std::string_view key, std::uint32_t rec) {
    MakeTree();
    return iterator(set_.insert(Entry{Keep(key), rec}).first);
}

void TagKeys::Erase(iterator it) {
    // The iterator may point into the array MakeTree frees, so the pair is copied first and found
    // again in the tree.
    const Entry e = *it;
    if (!tree_) {
        MakeTree();
        it = iterator(set_.find(e));
    }
    liveBytes_ -= e.key.size();
    deadBytes_ += e.key.size();
    set_.erase(it.node_);
    // Erased keys leave holes; once they outweigh the kept keys, the keys move
    // into fresh blocks.
    if (deadBytes_ > 16 * kKeyBlock && deadBytes_ > liveBytes_)
        Compact();
}

void TagKeys::Compact() {
    // The old blocks stay alive in old until every key has been copied out of them; rewriting the
    // mutable key keeps the order unchanged.
    std::vector<std::unique_ptr<char[]>> old;
    old.swap(blocks_);
    room_ = 0;
    liveBytes_ = 0;
    deadBytes_ = 0;
    for (const Entry& e : set_)
        e.key = Keep(e.key);
    for (const Entry& e : sorted_)
        e.key = Keep(e.key);
}

void TagKeys::Clear() {
    set_.clear();
    pool_->Clear();
    // An empty tree is the state Insert and Find expect.
    tree_ = true;
    std::vector<Entry>().swap(sorted_);
    blocks_.clear();
    room_ = 0;
    liveBytes_ = 0;
    deadBytes_ = 0;
}

void TagKeys::Load(std::vector<Entry> entries) {
    set_.clear();
    const Less less = set_.key_comp();
    // The keys must already live in this tag's blocks, put there by Keep.
    if (!std::is_sorted(entries.begin(), entries.end(), less))  // a tag of row numbers often is
        SortEntries(entries, less);
    sorted_ = std::move(entries);
    tree_ = false;
}

// The first field of a key, without its trailing blanks.
std::string_view TagKeys::FirstField(std::string_view key, bool fields) {
    if (!fields || key.empty())
        return key;
    return key.substr(1, static_cast<unsigned char>(key[0]));
}

// Sorts on 8 bytes of each key's padded first field taken after the bytes all keys
// share (hit keys often start alike), as one integer; only ties compare whole keys.
void TagKeys::SortEntries(std::vector<Entry>& entries, const Less& less) {
    const bool fields = less.fields;
    // Finds how many leading bytes all first fields share, counting padding: with lead "SMITH",
    // key "SMITHSON" keeps 5, then "SMI" cuts it to 3 since lead[3] is not blank.
    std::string_view lead = FirstField(entries.front().key, fields);
    std::size_t shared = lead.size();
    for (const Entry& e : entries) {
        const std::string_view f = FirstField(e.key, fields);
        std::size_t i = 0;
        const std::size_t both = std::min(shared, f.size());
        while (i < both && f[i] == lead[i])
            ++i;
        // Past a key's end its padding is compared.
        if (i == f.size())
            while (i < shared && lead[i] == ' ')
                ++i;
        shared = i;
        if (shared == 0)
            break;
    }
    struct Item {
        std::uint64_t prefix;
        std::uint32_t at;
    };
    std::vector<Item> items(entries.size());
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const std::string_view f = FirstField(entries[n].key, fields);
        std::uint64_t prefix = 0;
        // Eight bytes packed high first, blanks past a field's end, so integer order matches
        // padded order.
        for (std::size_t i = shared; i < shared + 8; ++i)
            prefix = prefix << 8 | (i < f.size() ? static_cast<unsigned char>(f[i]) : std::uint64_t{' '});
        items[n] = {prefix, static_cast<std::uint32_t>(n)};
    }
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        // Equal prefixes fall back to the full comparison, rows included.
        return less(entries[a.at], entries[b.at]);
    });
    // Each pair to its place, cycle by cycle: no second array to fill.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].at == i)
            continue;
        const Entry first = entries[i];
        std::size_t to = i;
        while (items[to].at != i) {
            const std::size_t from = items[to].at;
            entries[to] = entries[from];
            items[to].at = static_cast<std::uint32_t>(to);
            to = from;
        }
        entries[to] = first;
        items[to].at = static_cast<std::uint32_t>(to);
    }
}

}  // namespace dbf
