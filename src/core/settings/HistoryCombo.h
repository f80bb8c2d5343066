// Tested by tests/core/settings/historycombo_test.cpp
#pragma once

#include <QComboBox>

#include "core/settings/History.h"

struct AppState;

// An editable combo box that keeps its list as an input history. Its objectName is
// the control name, so its history lives in section "GR_" + objectName.
class THistCombo : public QComboBox, public HistoryBox {
    Q_OBJECT
public:
    // The characters the box is wide enough for at least, whatever its entries.
    static constexpr int kMinimumContentsLength = 8;

    THistCombo(AppState& state, const QString& controlName, QWidget* parent = nullptr);
    ~THistCombo() override;

    std::string Name() const override;
    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::vector<std::string> Items() const override;
    void SetItems(const std::vector<std::string>& items) override;
    int CurrentIndex() const override;
    void SetCurrentIndex(int index) override;

    // Whether a text change makes this box the pending one (off for boxes that
    // must wait for start-up to finish, and while the program itself fills it).
    void SetTracksPending(bool on) { tracksPending_ = on; }

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    AppState& state_;
    bool tracksPending_ = true;
    int filling_ = 0;
};

// Stores a toggle's down state under "SETUP" with its objectName as key.
class QAbstractButton;
bool Wr_YN(const std::string& settingsPath, QAbstractButton* button);
// Sets the toggle to the opposite of state, stores it as Wr_YN does, returns it.
bool Wr_YN3(const std::string& settingsPath, QAbstractButton* button, bool stateNow);
