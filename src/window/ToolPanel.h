// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QComboBox>
#include <QWidget>

#include <vector>

#include "core/settings/History.h"
#include "window/MainWidgets.h"

struct AppState;
class QLabel;
class QPushButton;

// The search-type box: its entries come from its history section, which the
// program never writes except for the selected entry ("IND").
class TTypeCombo : public QComboBox, public HistoryBox {
    Q_OBJECT
public:
    explicit TTypeCombo(QWidget* parent = nullptr);
    std::string Name() const override { return "Srch_Tip"; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    std::vector<std::string> Items() const override;
    void SetItems(const std::vector<std::string>& items) override;
    int CurrentIndex() const override { return currentIndex(); }
    void SetCurrentIndex(int index) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// The tool panel RzPanel2: search type, connect, Search, Search Suppl., Stop,
// Help, the connection-mode buttons with the database and user labels, the
// slot number and the third search text.
class TToolPanel : public QWidget {
    Q_OBJECT
public:
    TToolPanel(AppState& state, mw::PressRouter& router, QWidget* parent = nullptr);

    TTypeCombo* TypeBox() const { return type_; }
    THistCombo* Text3() const { return text3_; }
    QAbstractButton* ClientButton() const { return client_; }
    QAbstractButton* DirectButton() const { return direct_; }
    QLabel* DataBaseLabel() const { return db_; }
    QLabel* UserLabel() const { return user_; }
    QLabel* SlotLabel() const { return slot_; }
    // Shows the connection's database or user whole: the label keeps the width of its
    // text (up to a cap, past which the tooltip holds it), so a narrow window squeezes
    // the stretch beside it and never the name.
    static void ShowWho(QLabel* label, const QString& text, const QString& hint);
    QWidget* FocusButton() const { return buttonF_; }
    // The controls Tab stops at, in order: type and connection, the commands, text 3.
    const std::vector<QWidget*>& TabStops() const { return tabStops_; }
    // The controls a running search disables.
    QList<QWidget*> SearchLocked() const;
    // Shows the options of the state on the toggles (after start-up has read them).
    void ShowOptions();

signals:
    void connectClicked();
    void searchClicked();
    void searchSplClicked();
    void stopClicked();
    void helpClicked();
    void clientClicked(bool down);
    void directClicked(bool down);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    TTypeCombo* type_;
    THistCombo* text3_;
    QToolButton* client_;
    QToolButton* direct_;
    QLabel* db_;
    QLabel* user_;
    QLabel* slot_;
    QWidget* buttonF_;
    QToolButton* whole_;
    QToolButton* case_;
    QComboBox* like_;
    std::vector<QWidget*> tabStops_;
};
