// Tested by tests/core/state/longvalues_test.cpp
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

// The list of long values (folders and file names too long for their hit-table
// columns), each held once: a value is found again by its hash, so storing many hits
// with long names costs the same per hit however many there are. It reads as the
// plain list it is.
class LongValues {
public:
    LongValues() = default;
    LongValues(std::initializer_list<std::string> values) { Assign(values); }
    LongValues& operator=(std::initializer_list<std::string> values) {
        Assign(values);
        return *this;
    }

    operator const std::vector<std::string>&() const { return list_; }
    const std::vector<std::string>& List() const { return list_; }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const std::string& operator[](std::size_t index) const { return list_[index]; }
    void clear() {
        list_.clear();
        positions_.clear();
    }

    // The position of the value in the list, appended first when no equal value is there.
    std::size_t Add(std::string value);

    friend bool operator==(const LongValues& a, const std::vector<std::string>& b) { return a.list_ == b; }

private:
    void Assign(std::initializer_list<std::string> values);

    std::vector<std::string> list_;
    // A value's hash to the positions of the values that share it.
    std::unordered_multimap<std::size_t, std::size_t> positions_;
};
