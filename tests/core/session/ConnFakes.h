/*
 * Recording fakes for the session tests. RecordingLabels keeps the last database and user label
 * texts with their hints. WiredState bundles an AppState with a line sink, panels, a counting pump
 * and those labels, and points the state's four outlets at them on construction.
 */
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "core/state/AppState.h"
#include "support/RecordingLineSink.h"
#include "support/RecordingPanels.h"

struct RecordingLabels : ConnLabels {
    // Each starts as "?" so a test can tell a label never set from one set to empty.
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
    RecordingLineSink log;
    RecordingPanels panels;
    CountingPump pump;
    RecordingLabels labels;

    WiredState() {
        s.LogWriter = &log;
        s.StatusBar = &panels;
        s.Pump = &pump;
        s.Labels = &labels;
    }
};
