/*
 * Recording fakes for the sinks that AppState writes to. WiredState points a fresh AppState at
 * them, so a test can read back the logged lines, every status-panel call, the number of event
 * pumps and the last labels set.
 */
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "core/state/AppState.h"

struct RecordingLog : LineSink {
    std::vector<std::string> lines;
    void AddLine(const std::string& line) override { lines.push_back(line); }
    void Clear() override { lines.clear(); }
};

struct RecordingPanels : StatusPanels {
    // Every call is kept in order, with index, text and colour, so a test can check the sequence
    // and not just the final value.
    std::vector<std::tuple<int, std::string, std::uint32_t>> calls;
    void SetPanel(int index, const std::string& text, std::uint32_t color) override {
        calls.emplace_back(index, text, color);
    }
};

struct CountingPump : EventPump {
    int calls = 0;
    void ProcessEvents() override { ++calls; }
};

struct RecordingLabels : ConnLabels {
    // "?" marks a label that was never set, which is distinct from one set to an empty string.
    std::string db = "?", dbHint = "?", user = "?", userHint = "?";
    void SetDataBaseLabel(const std::string& text, const std::string& hint) override {
        db = text;
        dbHint = hint;
    }
    void SetUserLabel(const std::string& text, const std::string& hint) override {
        user = text;
        userHint = hint;
    }
};

// An AppState wired to recording fakes.
struct WiredState {
    AppState s;
    RecordingLog log;
    RecordingPanels panels;
    CountingPump pump;
    RecordingLabels labels;

    // s holds the addresses of this object's own fakes, so it writes only into them.
    WiredState() {
        s.LogWriter = &log;
        s.StatusBar = &panels;
        s.Pump = &pump;
        s.Labels = &labels;
    }
};
