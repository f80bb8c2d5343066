// Tested by tests/viewer/views/sourcepage_test.cpp
#pragma once

#include <cstddef>
#include <vector>

// No line is shown wider than this many UTF-16 units: laying out and drawing a line
// of megabytes would hold the window for a long time.
inline constexpr int kShownLineUnits = 20000;

// A line handed to a view in part: its text is the part of the line `line` (0-based)
// that begins after `hiddenBefore` characters of a line of `chars` characters.
struct LinePart {
    std::size_t line = 0;
    std::size_t hiddenBefore = 0;
    std::size_t chars = 0;
    bool operator==(const LinePart&) const = default;
};
using LineParts = std::vector<LinePart>;
