// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QScrollArea>

#include <functional>
#include <string>
#include <vector>

#include "window/MainWidgets.h"

struct AppState;
class QGridLayout;
class QGroupBox;
class QVBoxLayout;
class THistCombo;

// What the criteria pages share: the panel with its controls, the text groups,
// the AND/OR/NONE group, the object-type switches and the press routing.
class TCritPageBase : public QScrollArea {
    Q_OBJECT
public:
    TCritPageBase(AppState& state, mw::PressRouter& router, const char* panelName, OptionDialog dialog, bool passive,
                  QWidget* parent);

    QWidget* Panel() const { return panel_; }
    QSize minimumSizeHint() const override;
    // The history boxes of the page, by control name.
    HistoryBox* Box(const std::string& name) const;
    const std::vector<THistCombo*>& Boxes() const { return boxes_; }
    // Shows the options of the state on the controls (after start-up has read them).
    void ShowOptions();
    // The controls Tab stops at, in reading order.
    std::vector<QWidget*> TabStops() const { return mw::TabStopsInLayoutOrder(panel_); }

protected:
    // The option member behind a toggle of the pages (nullptr for none).
    bool* OptionOf(const std::string& name) const;
    // Control names of a passive copy end in _P3 instead of _P1.
    std::string N(const std::string& name) const;

    THistCombo* HistBox(const std::string& name, const QString& hint);
    // A toggle that stores its state under its name when clicked (commitsFirst:
    // the pending history box is committed before).
    QToolButton* SimpleToggle(const std::string& name, const QString& text, const QString& hint, bool commitsFirst);
    // A text-1 toggle: changed only by the press rule.
    QToolButton* Text1Toggle(const std::string& name, const QString& text, const QString& hint);
    // The group of one text to find: caption, box, delete button, options, LIKE kind.
    QGroupBox* TextGroup(const QString& caption, const std::string& tag, bool text1, bool commitsFirst, int& likeOption,
                         bool& conBegOption);
    // AND / OR / NONE for text 2, key "AndOrP" + page.
    QWidget* AndOrRow(const std::string& page, int& option);
    // The object-type switches with All / No / Inv.
    QGroupBox* TypeGroup(const std::string& page, const std::vector<std::pair<std::string, QString>>& types, bool hints,
                         QWidget** extraArea);
    // Routes the page's labels, group boxes, panel, toggles and delete buttons.
    void RouteControls();
    // A box, its delete button and a caption on one row.
    QWidget* BoxRow(const QString& caption, THistCombo* box, QToolButton* del, const QString& hint = {});
    void CommitPending();

    AppState& state_;
    mw::PressRouter& router_;
    OptionDialog dialog_;
    bool passive_;
    QWidget* panel_;
    QVBoxLayout* layout_;
    std::vector<THistCombo*> boxes_;
    std::vector<std::function<void()>> show_;  // one per control that shows an option
};
