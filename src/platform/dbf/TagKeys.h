// Tested by tests/platform/dbf/table_test.cpp and tagkeys_test.cpp
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

// The keys of one index tag: (key, row) pairs in key order, ties in row order.
//
// Keys are kept without their blank padding (a key tag's keys are mostly padding)
// and ordered as the blank-padded keys: a one-field key is the field without its
// trailing blanks; a key of several fields holds each field so, after a byte with
// its length. Key bytes live in blocks owned by the tag. A tag built from the rows
// is a sorted array until its first change; then its pairs move into a tree whose
// nodes come from a pool of the tag: building, changing and dropping a tag of many
// rows costs no allocation per key.
namespace dbf {

class TagKeys {
public:
    struct Entry {
        mutable std::string_view key;  // moved, never changed, when the blocks are compacted
        std::uint32_t rec;
    };

    // Three-way comparison of keys as their padded forms.
    static int ComparePadded(std::string_view a, std::string_view b);
    static int CompareFields(std::string_view a, std::string_view b);

    explicit TagKeys(bool fields);
    ~TagKeys();
    TagKeys(const TagKeys&) = delete;
    TagKeys& operator=(const TagKeys&) = delete;

private:
    // Nodes of one size, handed out from large blocks; a freed node is reused.
    class NodePool {
    public:
        void* Get(std::size_t size);
        void Put(void* node);
        void Clear();

    private:
        std::vector<std::unique_ptr<std::byte[]>> blocks_;
        std::byte* next_ = nullptr;
        std::size_t left_ = 0;  // nodes left in the last block
        std::size_t size_ = 0;
        void* freed_ = nullptr;  // a list through the freed nodes
    };
    template <class T>
    struct PoolAllocator {
        using value_type = T;
        NodePool* pool;
        explicit PoolAllocator(NodePool* p) : pool(p) {}
        template <class U>
        PoolAllocator(const PoolAllocator<U>& o) : pool(o.pool) {}  // NOLINT: rebinding
        T* allocate(std::size_t n) {
            static_assert(alignof(T) <= alignof(void*), "pool nodes are aligned as pointers");
            return n == 1 ? static_cast<T*>(pool->Get(sizeof(T))) : std::allocator<T>().allocate(n);
        }
        void deallocate(T* p, std::size_t n) {
            if (n == 1)
                pool->Put(p);
            else
                std::allocator<T>().deallocate(p, n);
        }
        template <class U>
        bool operator==(const PoolAllocator<U>& o) const {
            return pool == o.pool;
        }
    };
    struct Less {
        bool fields = false;
        bool operator()(const Entry& a, const Entry& b) const {
            const int c = fields ? CompareFields(a.key, b.key) : ComparePadded(a.key, b.key);
            return c < 0 || (c == 0 && a.rec < b.rec);
        }
    };
    using Set = std::set<Entry, Less, PoolAllocator<Entry>>;

public:
    // Walks the sorted pairs, or the tree once the tag has changed.
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        iterator() = default;
        const Entry& operator*() const { return inArray_ ? *at_ : *node_; }
        const Entry* operator->() const { return &**this; }
        iterator& operator++() {
            inArray_ ? void(++at_) : void(++node_);
            return *this;
        }
        iterator& operator--() {
            inArray_ ? void(--at_) : void(--node_);
            return *this;
        }
        bool operator==(const iterator& o) const { return inArray_ ? at_ == o.at_ : node_ == o.node_; }

    private:
        friend class TagKeys;
        explicit iterator(const Entry* at) : inArray_(true), at_(at) {}
        explicit iterator(Set::const_iterator node) : node_(node) {}
        bool inArray_ = false;
        const Entry* at_ = nullptr;
        Set::const_iterator node_;
    };

    bool Empty() const { return tree_ ? set_.empty() : sorted_.empty(); }
    iterator begin() const { return tree_ ? iterator(set_.begin()) : iterator(sorted_.data()); }
    iterator end() const { return tree_ ? iterator(set_.end()) : iterator(sorted_.data() + sorted_.size()); }

    // The entry of exactly this key and row, or end().
    iterator Find(std::string_view key, std::uint32_t rec) const;
    // The first entry of the key or after it; the first entry after the key.
    iterator LowerBound(std::string_view key) const;
    iterator UpperBound(std::string_view key) const;

    // Adds a pair (the key is copied).
    iterator Insert(std::string_view key, std::uint32_t rec);
    void Erase(iterator it);
    void Clear();

    // A rebuild from the rows: Clear, Keep each row's key (copied into the tag's
    // blocks), then Load the pairs. They are sorted once and kept as a sorted array
    // until the first change moves them into the tree: a tag built for one ordered
    // walk never allocates a node.
    std::string_view Keep(std::string_view key);
    void Load(std::vector<Entry> entries);

private:
    static std::string_view FirstField(std::string_view key, bool fields);
    static void SortEntries(std::vector<Entry>& entries, const Less& less);
    void MakeTree();
    void Compact();

    std::unique_ptr<NodePool> pool_;
    Set set_;
    bool tree_ = true;  // the pairs are in set_, else in sorted_
    std::vector<Entry> sorted_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;  // unused room of the last block
    std::size_t room_ = 0;
    std::size_t liveBytes_ = 0;  // key bytes still in use, and those of erased keys
    std::size_t deadBytes_ = 0;
};

}  // namespace dbf
