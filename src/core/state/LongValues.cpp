/*
 * Deduplicating append for the long-value list: Add returns the index of an equal stored value or
 * appends, and Assign rebuilds from empty.
 */
#include "core/state/LongValues.h"

#include <functional>
#include <utility>

std::size_t LongValues::Add(std::string value) {
    const std::size_t hash = std::hash<std::string>{}(value);
    const auto [first, last] = positions_.equal_range(hash);
    // Hashes can collide, so each candidate is compared as a string.
    for (auto it = first; it != last; ++it)
        if (list_[it->second] == value)
            return it->second;
    list_.push_back(std::move(value));
    positions_.emplace(hash, list_.size() - 1);
    return list_.size() - 1;
}

void LongValues::Assign(std::initializer_list<std::string> values) {
    clear();
    for (const std::string& value : values)
        Add(value);
}
