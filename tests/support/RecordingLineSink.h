#pragma once

#include <string>
#include <vector>

#include "core/lines/CmpParsG.h"
#include "core/state/Sinks.h"

// A line writer for tests: keeps every markup line as written since the last Clear.
// Plain(i) gives the text line i shows (tags removed, literal values unwrapped).
class RecordingLineSink : public LineSink {
public:
    void AddLine(const std::string& markupLine) override { lines.push_back(markupLine); }
    void Clear() override {
        lines.clear();
        ++clears;
    }

    std::string Plain(std::size_t i) const { return MarkupToPlain(lines.at(i)); }
    std::vector<std::string> PlainLines() const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            out.push_back(MarkupToPlain(l));
        return out;
    }

    std::vector<std::string> lines;
    int clears = 0;
};
