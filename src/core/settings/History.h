// Tested by tests/core/settings/history_test.cpp
#pragma once

#include <string>
#include <vector>

struct AppState;
struct HistoryState;

// What the input-history protocol needs of an entry box with a drop-down list.
// The Qt history combo box implements it; tests use a plain fake.
class HistoryBox {
public:
    virtual ~HistoryBox() = default;
    virtual std::string Name() const = 0;  // the control name: its section is "GR_" + name
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual std::vector<std::string> Items() const = 0;
    virtual void SetItems(const std::vector<std::string>& items) = 0;
    virtual int CurrentIndex() const = 0;  // -1: nothing selected
    virtual void SetCurrentIndex(int index) = 0;
};

// A settings file that cannot be written is reported on the log (LogWriter); the
// history functions never throw for it.

// Commits the box's text to its history (newest first, at most CNTMAX stored),
// then moves the focus to ButtonF unless FocusJumpFlag is "N", and ends the pending state.
void SvLstCmBox(AppState& state, HistoryBox* box);
// Fills the box from its history section.
void GtLstCmBox(const std::string& settingsPath, HistoryBox& box);
// Removes the box's current text from its history.
void DelRCBox(AppState& state, HistoryBox& box);
// A search refused the box's text (an expression that does not compile): it leaves
// the stored history and is not committed again while the box shows it, so that no
// later start brings it back to narrow a search; the box still shows it to be mended.
// The next start shows the box empty, its earlier entries in the list.
void RefuseText(AppState& state, HistoryBox& box);
// A search accepted the box's text: a refusal of it is forgotten and the text is
// committed as the search's start would have done.
void AcceptText(AppState& state, HistoryBox& box);
// A box's text changed: it becomes the pending box.
void SetPendingCombo(HistoryState& state, HistoryBox* box);
// A box is going away: it can no longer be the pending box.
void ForgetPendingCombo(HistoryState& state, HistoryBox* box);
