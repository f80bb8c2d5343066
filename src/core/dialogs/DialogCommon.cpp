/*
 * Helpers shared by the core's small modal dialogs: error reporting, modal execution under an
 * arrow cursor, toggle and close buttons, focus and background-press tests, the climb to the main
 * window, and the sort rows of options dialogs. TSaveOnCloseDialog routes every way of closing
 * (button, background press, key, Escape, window close) through SaveAndClose. SaveAndClose saves
 * once and then accepts.
 */
#include "core/dialogs/DialogCommon.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialogs/OptSettings.h"
#include "core/state/AppState.h"

namespace dialogs {

ErrorReport MessageBoxReport(QWidget* parent) {
    // Plain text: a file name or system message that looks like HTML must not be rendered as such.
    return [parent](const std::string& text) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Lorvane"), Q(text), QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
}

int ExecWithDefaultCursor(QDialog& dialog) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The destructor restores the cursor however exec ends, including by an exception.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    return dialog.exec();
}

QToolButton* MakeToggle(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

QToolButton* MakeCloseButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("RzBitBtn1"));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_DialogOkButton));
    b->setToolTip(QStringLiteral("Close"));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void SetNoBorderIcons(QWidget* dialog) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

bool IsBackgroundPress(QWidget* dialog, const QPoint& pos) {
    // childAt returns the deepest child under pos, or nullptr on the bare background; only a
    // QLabel result counts as not background.
    return qobject_cast<QLabel*>(dialog->childAt(pos)) == nullptr;
}

bool NoFieldHasFocus(const QWidget* dialog) {
    QWidget* f = dialog->focusWidget();
    // A null focus widget matches none of the casts, so having no focus counts as no field
    // focused.
    return !(qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f) ||
             qobject_cast<QComboBox*>(f) || qobject_cast<QAbstractSpinBox*>(f));
}

QWidget* MainWindowOf(QWidget* parent) {
    QWidget* w = parent ? parent->window() : nullptr;
    // Example: a check list opened from an options dialog over the main window climbs from the
    // options dialog to the main window and stops there, because that window is not a QDialog. A
    // dialog without a parent is returned as it is.
    while (w && qobject_cast<QDialog*>(w) && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

QVBoxLayout* MakeOptionsPanel(QDialog* dialog, const QString& heading) {
    auto* outer = new QVBoxLayout(dialog);
    auto* panel = new QFrame(dialog);
    panel->setObjectName(QStringLiteral("RzPanel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    auto* label = new QLabel(heading, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    return layout;
}

QWidget* MakeSortRow(const char* prefix, const QStringList& texts, int selected,
                     const std::function<void(int)>& onClick, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<QToolButton*> buttons;
    // Names are 1-based: prefix "Sort" with three texts makes Sort1 to Sort3, and selected 2 sets
    // Sort2 down. A selected value outside 1..n leaves every button up.
    for (int i = 1; i <= texts.size(); ++i) {
        const std::string name = std::string(prefix) + std::to_string(i);
        auto* b = MakeToggle(name.c_str(), texts[i - 1], row);
        b->setChecked(i == selected);
        buttons.append(b);
        layout->addWidget(b);
    }
    for (int i = 0; i < buttons.size(); ++i)
        QObject::connect(buttons[i], &QToolButton::clicked, row, [buttons, i, onClick] {
            for (int j = 0; j < buttons.size(); ++j)
                buttons[j]->setChecked(j == i);
            onClick(i + 1);
        });
    return row;
}

QWidget* MakeSortBox(AppState& state, const char* sortKey, const QStringList& sortTexts, const char* orderKey,
                     WriteGuard& guard, QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Order of the hit list"), parent);
    auto* layout = new QVBoxLayout(box);
    const QStringList orderTexts = {QStringLiteral("Ascending"), QStringLiteral("Descending")};
    // The sort key row comes first, then the order row, which always gets the Ascending and
    // Descending texts.
    for (const char* key : {sortKey, orderKey}) {
        const SortGroup* group = &SortGroupByKey(key);
        layout->addWidget(MakeSortRow(
            group->buttonPrefix, key == sortKey ? sortTexts : orderTexts, LoadSortGroup(state, *group),
            [&state, &guard, group](int value) { guard([&] { WriteSortGroup(state, *group, value); }); }, box));
    }
    return box;
}

void WriteGuard::operator()(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& e) {
        // shown_ is set even without a report function, so after a first failure every later
        // failure stays silent. Only std::exception is caught.
        if (report_ && !shown_)
            report_(std::string("The setting could not be saved: ") + e.what());
        shown_ = true;
    }
}

}  // namespace dialogs

void TSaveOnCloseDialog::SaveAndClose() {
    if (closing_)
        return;
    // closing_ stops a call made while Save, the error report or done is still running from saving
    // and closing a second time.
    closing_ = true;
    try {
        Save();
    } catch (const std::exception& e) {
        if (onError)
            onError(std::string(SaveFailureText()) + e.what());
    }
    // Closes as Accepted however the close began, Escape and the window system included, and
    // whether or not the save failed.
    QDialog::done(QDialog::Accepted);
    closing_ = false;
}

void TSaveOnCloseDialog::mousePressEvent(QMouseEvent* event) {
    if (dialogs::IsBackgroundPress(this, event->position().toPoint()))
        SaveAndClose();
}

void TSaveOnCloseDialog::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TSaveOnCloseDialog::keyPressEvent(QKeyEvent* event) {
    if (KeyCloses())
        SaveAndClose();
    else
        QDialog::keyPressEvent(event);  // Escape still closes, through reject
}

void TSaveOnCloseDialog::reject() { SaveAndClose(); }
