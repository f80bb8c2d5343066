// Program entry: takes an instance slot, then runs the main window.
#include <QApplication>
#include <QMessageBox>

#include "core/startup/Startup.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"
#include "platform/instance/InstanceLock.h"
#include "window/FormCreate.h"
#include "window/LorvaneP.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // No display name: the platforms would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Lorvane"));

    AppState state;
    SetProgramPaths(state, QCoreApplication::applicationDirPath().toUtf8().toStdString());

    // The lock is released on every way out of main, errors included.
    InstanceLock slot;
    const SlotOutcome outcome = TakeSlot(state, slot);
    if (outcome.kind == SlotOutcome::Kind::BadSetting) {
        QMessageBox::critical(nullptr, QStringLiteral("Lorvane"), Q(outcome.message));
        return 1;
    }
    if (outcome.kind == SlotOutcome::Kind::NoSlot) {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kTooManyCopiesCaption),
                        QString::fromUtf8(kTooManyCopiesText), QMessageBox::Ok);
        box.exec();
        return 0;
    }
    SetWorkspacePaths(state);
    // A workspace without its settings file or hit tables cannot hold a search.
    if (const std::string refusal = CheckWorkspace(state); !refusal.empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Lorvane"), Q(refusal));
        return 1;
    }

    TForm1 window(state);
    window.show();
    return QApplication::exec();
}
