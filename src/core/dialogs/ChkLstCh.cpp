/*
 * Builds the shared check-list dialog: a heading, three selection buttons, a checkable list and a
 * close button. The first show docks it and fills the list from the kind's section. Items reads
 * the ticks back in row order, and Save, which the base class calls on every close, writes them
 * only if the list was ever loaded. OpenCheckList picks the subclass by class name and runs it
 * modally.
 */
#include "core/dialogs/ChkLstCh.h"

#include <algorithm>
#include <memory>

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialogs/ChkLstChAp.h"
#include "core/dialogs/ChkLstChCl.h"
#include "core/dialogs/ChkLstChNm.h"
#include "core/dialogs/ChkLstChOt.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"

TFChkLCh::TFChkLCh(AppState& state, const ChkLstKind& kind, QWidget* parent)
    : TSaveOnCloseDialog(parent), state_(state), kind_(kind) {
    setObjectName(QString::fromLatin1(kind.className));
    dialogs::SetNoBorderIcons(this);
    setWindowTitle(QStringLiteral("Lorvane"));
    onError = dialogs::MessageBoxReport(this);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QString::fromLatin1(kind.heading), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);

    // Two rows, so that the narrowest list (263 pixels) still shows every caption.
    auto* buttons = new QGridLayout;
    // The lambda captures buttons and this by reference; it is only called inside the constructor.
    auto makeButton = [&](const char* name, const char* text, int how, int row, int column, int span) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, how] { SetAll(how); });
        buttons->addWidget(b, row, column, 1, span);
    };
    makeButton("StartRBtn", "Select All", 1, 0, 0, 1);
    makeButton("RzBitBtn2", "Select None", 0, 0, 1, 1);
    makeButton("RzBitBtn3", "Invert Selection", 2, 1, 0, 2);
    layout->addLayout(buttons);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CheckListNm"));
    layout->addWidget(list_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = dialogs::MakeCloseButton(this);
    connect(close, &QToolButton::clicked, this, &TFChkLCh::SaveAndClose);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // The initial height is replaced by Dock when the dialog is shown.
    resize(kind.width, 480);
}

void TFChkLCh::GetLChkNm() {
    list_->clear();
    for (const auto& item : ::GetLChkNm(state_.ProgramIniPath, kind_.section)) {
        auto* w = new QListWidgetItem(Q(item.key), list_);
        w->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        w->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    // Until this is set, Save writes nothing, so a dialog closed before it was ever shown leaves
    // the section untouched.
    loaded_ = true;
}

std::vector<CheckItem> TFChkLCh::Items() const {
    std::vector<CheckItem> items;
    for (int i = 0; i < list_->count(); ++i)
        items.push_back({S(list_->item(i)->text()), list_->item(i)->checkState() == Qt::Checked});
    return items;
}

void TFChkLCh::LstChkNm() { ::LstChkNm(state_.ProgramIniPath, kind_.section, Items()); }

void TFChkLCh::SetAll(int how) {
    // Reads the current ticks, changes them with the shared helpers and writes them back. items
    // has one entry per row in the same order, so index i matches row i.
    std::vector<CheckItem> items = Items();
    if (how == 2)
        InvertSelection(items);
    else
        SelectAll(items, how == 1);
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(items[static_cast<std::size_t>(i)].checked ? Qt::Checked : Qt::Unchecked);
}

void TFChkLCh::Dock() {
    QWidget* main = dialogs::MainWindowOf(parentWidget());
    // No main window is found when parent is null. Docking is skipped then, and also when the
    // climb ends at this dialog itself.
    if (!main || main == this)
        return;
    const QRect mf = main->frameGeometry();
    const FrameRect r = DockToRightEdge({mf.x(), mf.y(), mf.width(), mf.height()}, kind_.width);
    // Decorations of this dialog (zero until the window system has framed it).
    const int extraW = frameGeometry().width() - width();
    const int extraH = frameGeometry().height() - height();
    resize(std::max(100, r.width - extraW), std::max(100, r.height - extraH));
    // Where the window system places windows itself, the size is all we set.
    if (!QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        move(r.left, r.top);
}

void TFChkLCh::showEvent(QShowEvent* event) {
    TSaveOnCloseDialog::showEvent(event);
    // Docked on every show, so it follows the main window if that window moved since the last
    // show.
    Dock();
    // Loaded once: a later activation must not throw away ticks not saved yet.
    if (!loaded_)
        GetLChkNm();
}

void TFChkLCh::Save() {
    if (loaded_)
        LstChkNm();
}

bool TFChkLCh::KeyCloses() const {
    // While the list or a button has the focus, keys go to that control; Escape still closes
    // through reject.
    const QWidget* focus = focusWidget();
    return !focus || focus == this;
}

void OpenCheckList(AppState& state, const char* className, QWidget* parent, const dialogs::ErrorReport& onError) {
    std::unique_ptr<TFChkLCh> dlg;
    const std::string name = className;
    // Any name other than the first three opens the APEX list.
    if (name == "TFChkLChNm")
        dlg = std::make_unique<TFChkLChNm>(state, parent);
    else if (name == "TFChkLChCl")
        dlg = std::make_unique<TFChkLChCl>(state, parent);
    else if (name == "TFChkLChOt")
        dlg = std::make_unique<TFChkLChOt>(state, parent);
    else
        dlg = std::make_unique<TFChkLChAp>(state, parent);
    // An empty onError leaves the message-box report set by the constructor in place.
    if (onError)
        dlg->onError = onError;
    dialogs::ExecWithDefaultCursor(*dlg);
}
