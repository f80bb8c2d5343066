#pragma once

#include <cstdint>
#include <string>

// The small interfaces through which the logic reaches the window. The widgets
// implement them; tests use recording fakes.

// A coloured line writer: the log and the two result lists. A line carries the
// inline colour markup "<^X>" ... "^>"; one call is one line.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void AddLine(const std::string& markupLine) = 0;
    virtual void Clear() = 0;
};

// What one status panel shows.
struct PanelShown {
    std::string text;
    std::uint32_t color = 0;
    bool operator==(const PanelShown&) const = default;
};

// The status bar panels written by the program (3 to 7). Colours are $00BBGGRR.
class StatusPanels {
public:
    virtual ~StatusPanels() = default;
    virtual void SetPanel(int index, const std::string& text, std::uint32_t color) = 0;
    // What the panel shows now; a bar that cannot tell answers an empty panel.
    virtual PanelShown Shown(int index) const {
        (void)index;
        return {};
    }
};

// Lets the window handle pending events during long work (the one thread runs everything).
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
};
