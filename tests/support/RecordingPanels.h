#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/run/RunControl.h"
#include "core/state/Sinks.h"

// A status bar for tests: every panel write in order, and the last text and colour
// of each panel.
class RecordingPanels : public StatusPanels {
public:
    void SetPanel(int index, const std::string& text, std::uint32_t color) override {
        calls.emplace_back(index, text, color);
        last[index] = {text, color};
    }
    PanelShown Shown(int index) const override {
        const auto it = last.find(index);
        return it == last.end() ? PanelShown{} : PanelShown{it->second.first, it->second.second};
    }

    std::vector<std::tuple<int, std::string, std::uint32_t>> calls;
    std::map<int, std::pair<std::string, std::uint32_t>> last;
};

// Counts the times the logic let the window handle its events.
class CountingPump : public EventPump {
public:
    void ProcessEvents() override { ++calls; }
    int calls = 0;
};

// Counts the event processings and presses Stop at the given one (none at 0).
class StopAtPump : public EventPump {
public:
    StopAtPump(RunState& s, int stopAt) : s_(s), stopAt_(stopAt) {}
    void ProcessEvents() override {
        if (++calls == stopAt_)
            RzBtnStopClick(s_);
    }
    int calls = 0;

private:
    RunState& s_;
    int stopAt_;
};
