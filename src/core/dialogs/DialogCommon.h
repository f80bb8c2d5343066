#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "core/util/QtText.h"

struct AppState;
class QKeyEvent;
class QPoint;
class QToolButton;
class QVBoxLayout;
class QWidget;

// Shared pieces of the small modal dialogs of the application core.
namespace dialogs {

// How a dialog reports an error it cannot handle itself (a settings file that
// cannot be written). The default shows a message box over the dialog.
using ErrorReport = std::function<void(const std::string&)>;
ErrorReport MessageBoxReport(QWidget* parent);

// Shows a modal dialog with the normal arrow cursor, whatever busy cursor is set,
// and puts the previous cursor back afterwards.
int ExecWithDefaultCursor(QDialog& dialog);

// A two-state picture button: checkable, never takes the keyboard focus; its
// object name is the control name (and the settings key).
QToolButton* MakeToggle(const char* name, const QString& text, QWidget* parent);
// The small close button "RzBitBtn1".
QToolButton* MakeCloseButton(QWidget* parent);

// Window flags of a dialog without border icons.
void SetNoBorderIcons(QWidget* dialog);

// Whether a mouse press at pos (dialog coordinates) is on the dialog's background
// or one of its panels rather than on a label.
bool IsBackgroundPress(QWidget* dialog, const QPoint& pos);
// Whether no input field has the keyboard focus, so a key press closes the dialog.
bool NoFieldHasFocus(const QWidget* dialog);

// The main window a dialog belongs to: climbs from parent through parent dialogs.
QWidget* MainWindowOf(QWidget* parent);

// The panel of an options dialog with its bold heading; returns the panel's layout.
QVBoxLayout* MakeOptionsPanel(QDialog* dialog, const QString& heading);

// A row of sort toggles prefix + "1" .. prefix + n, button selected (1-based) down.
// A click forces the clicked button down and the others up, then calls onClick
// with its number.
QWidget* MakeSortRow(const char* prefix, const QStringList& texts, int selected,
                     const std::function<void(int)>& onClick, QWidget* parent);

class WriteGuard;
// The box with a hit list's sort key row and order row: the stored keys select
// a button each; a click stores the button's number at once.
QWidget* MakeSortBox(AppState& state, const char* sortKey, const QStringList& sortTexts, const char* orderKey,
                     WriteGuard& guard, QWidget* parent);

// Runs a settings write; a failure is reported once per dialog (a read-only file
// would otherwise report every keystroke).
class WriteGuard {
public:
    explicit WriteGuard(const ErrorReport& report) : report_(report) {}
    void operator()(const std::function<void()>& write);

private:
    const ErrorReport& report_;
    bool shown_ = false;
};

}  // namespace dialogs

// A dialog that saves whenever it closes: by its small button, a press on its
// background or a panel, a key the subclass lets close it, Escape or the window
// system. A failed save is reported and the dialog closes all the same.
class TSaveOnCloseDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    dialogs::ErrorReport onError;
    void SaveAndClose();

protected:
    virtual void Save() = 0;  // throws when the settings file cannot be written
    virtual const char* SaveFailureText() const = 0;
    virtual bool KeyCloses() const = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    bool closing_ = false;
};

namespace dialogs {}  // namespace dialogs
