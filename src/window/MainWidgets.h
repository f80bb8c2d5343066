// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "core/settings/HistoryCombo.h"
#include "core/util/QtText.h"
#include "search/dispatch/PageRules.h"

struct AppState;
class QBoxLayout;
class QLabel;

// Small pieces shared by the bands of the main window.
namespace mw {

// A two-state button named as its control; the hint goes to the tooltip.
QToolButton* Toggle(const char* name, const QString& text, const QString& hint, QWidget* parent);
// A small command button ("All", "No", "Inv", delete buttons).
QToolButton* Button(const char* name, const QString& text, const QString& hint, QWidget* parent);
// The delete button of a history box: "Delete the current item \"caption\"".
QToolButton* DelButton(const char* name, const char* caption, QWidget* parent);
QLabel* Caption(const QString& text, QWidget* parent, const QString& hint = {});
// The controls under root that Tab stops at, in the order of their layouts: rows
// left to right, top to bottom, as they are read.
std::vector<QWidget*> TabStopsInLayoutOrder(QWidget* root);
// Makes Tab go from each control to the next one of the list.
void ChainTabOrder(const std::vector<QWidget*>& stops);
// The margins and spacing of a group of the criteria pages: tight, so that a whole
// page fits the window's first size on a small screen.
void Compact(QBoxLayout* layout);

// The hints that several controls share.
extern const char* const kHintWhole;
extern const char* const kHintCase;
extern const char* const kHintComments;
extern const char* const kHintContaining;
extern const char* const kHintBeginning;
extern const char* const kHintLikeKind;
extern const char* const kHintPanel;

// The keys a box whose value changes only through its list still takes: Tab and
// Shift+Tab move on, F4, Space and Alt+Down or Alt+Up open the list, where the arrow
// keys and Enter choose. Every other key is dropped.
bool KeepsKeylessKey(const QKeyEvent* event);

// A drop-down box whose value changes only through its list: key presses are dropped.
class TKeylessCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// A LIKE-kind box: three fixed entries, the option stored under its name.
TKeylessCombo* LikeKindBox(AppState& state, const char* name, int& option, bool toolPanelEntries, QWidget* parent);

// An application or page id field: only the keys of an id list, and the text
// kept to "All", "*", "%" or ids separated by single commas, whatever is typed,
// pasted or loaded.
class TIdCombo : public THistCombo {
    Q_OBJECT
public:
    TIdCombo(AppState& state, const QString& name, QWidget* parent = nullptr);
    void SetItems(const std::vector<std::string>& items) override;
    void SetText(const std::string& text) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Normalise();
    bool normalising_ = false;
};

// A ring drawn round the control that has the keyboard focus in one window: the
// style's own marks are faint or missing (the switches draw none), and a user who
// moves with Tab must see where each key lands. It lies over the control's edge as
// its sibling, so it moves and is clipped with it; it takes no focus and no mouse.
class TFocusRing : public QWidget {
    Q_OBJECT
public:
    explicit TFocusRing(QWidget* window);
    // The control it is drawn round now (null: none, the ring is hidden).
    QWidget* Target() const { return target_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QWidget* focus);
    void Place();

    QWidget* window_;
    QPointer<QWidget> target_;
};

// Routes mouse presses on a control by the press rule: a left press commits the
// pending history box (and flips a text-1 toggle), a right press opens the
// option dialog. Installed on the controls of the pages and the tool panel.
class PressRouter : public QObject {
    Q_OBJECT
public:
    PressRouter(AppState& state, std::function<void(OptionDialog)> openDialog, QObject* parent);
    // Installs the router on a control with its route (by name, or the given one).
    void Route(QWidget* control, OptionDialog pageDialog);
    // Flips a text-1 toggle: button, option member and its key.
    std::function<void(QToolButton*)> flipText1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPress(QWidget* control, QKeyEvent* key);

    AppState& state_;
    std::function<void(OptionDialog)> openDialog_;
};

}  // namespace mw
