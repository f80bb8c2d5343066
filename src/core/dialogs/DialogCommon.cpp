#include "core/dialogs/DialogCommon.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace dialogs {

ErrorReport MessageBoxReport(QWidget* parent) {
    return [parent](const std::string& text) {
        QMessageBox::warning(parent, QStringLiteral("Lorvane"), Q(text));
    };
}

int ExecWithDefaultCursor(QDialog& dialog) {
    QApplication::setOverrideCursor(Qt::ArrowCursor);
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
    return qobject_cast<QLabel*>(dialog->childAt(pos)) == nullptr;
}

bool NoFieldHasFocus(QWidget* dialog) {
    QWidget* f = dialog->focusWidget();
    return !(qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f) ||
             qobject_cast<QComboBox*>(f) || qobject_cast<QAbstractSpinBox*>(f));
}

QWidget* MainWindowOf(QWidget* parent) {
    QWidget* w = parent ? parent->window() : nullptr;
    while (w && qobject_cast<QDialog*>(w) && w->parentWidget())
        w = w->parentWidget()->window();
    return w;
}

}  // namespace dialogs
