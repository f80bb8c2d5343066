#pragma once

#include <QString>
#include <functional>
#include <string>

class QDialog;
class QPoint;
class QToolButton;
class QWidget;

// Shared pieces of the small modal dialogs of the application core.
namespace dialogs {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) { return s.toUtf8().toStdString(); }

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
bool NoFieldHasFocus(QWidget* dialog);

// The main window a dialog belongs to: climbs from parent through parent dialogs.
QWidget* MainWindowOf(QWidget* parent);

}  // namespace dialogs
