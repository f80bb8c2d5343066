/*
 * Runs the direct-mode connection dialog, with user, password, service and host history rows, a
 * digits-only port field and connect-as. Each history box and the port are loaded from the
 * instance settings file. The port is written back to SETUP/Port on every user edit and normalised
 * when the field is left. BtnConectClick copies the fields into the record.
 */
#include "core/connect/ConectDirect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/connect/DialogRules.h"
#include "core/settings/HistoryCombo.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"
#include "core/util/TextUtil.h"

TConDirect::TConDirect(AppState& state, Rec_Prj& rec, QWidget* parent)
    : TConBase(state, rec, QStringLiteral("Connect to Oracle (Direct mode)"), parent) {
    UsrLstD = AddHistoryRow(QStringLiteral("Username:"), QStringLiteral("UsrLstD"), QStringLiteral("DelUsrD"));
    AddPasswordRow();
    LstServerD =
        AddHistoryRow(QStringLiteral("Service Name:"), QStringLiteral("LstServerD"), QStringLiteral("DelServer"));
    HostD = AddHistoryRow(QStringLiteral("Host:"), QStringLiteral("HostD"), QStringLiteral("DelHostD"));
    Port = new QLineEdit(this);
    Port->setObjectName(QStringLiteral("Port"));
    Port->setMaxLength(5);
    // The validator allows 0 to 5 digits, so the field may be empty while it is being edited.
    Port->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), Port));
    AddRow(QStringLiteral("Port:"), Port);
    AddConnectAsRow();
    auto* connectBtn = AddButtons(QStringLiteral("BtnConect"), QStringLiteral("BtnCancel"));

    for (auto* box : {LstServerD, UsrLstD, HostD})
        GtLstCmBox(state_.InstanceIniPath, *box);
    // The port is restored from the same key that PortChange writes.
    Port->setText(Q(GetValoareIni(state_.InstanceIniPath, "SETUP", "Port")));
    // The first service is selected only when the history left none selected.
    if (LstServerD->count() > 0 && LstServerD->currentIndex() < 0)
        LstServerD->SetCurrentIndex(0);
    FollowUser(UsrLstD);

    // textEdited fires only for user edits, not for setText, so PortExit has to call PortChange
    // itself after it rewrites the text.
    connect(Port, &QLineEdit::textEdited, this, &TConDirect::PortChange);
    connect(Port, &QLineEdit::editingFinished, this, &TConDirect::PortExit);
    connect(connectBtn, &QPushButton::clicked, this, &TConDirect::BtnConectClick);
}

void TConDirect::PortChange() {
    try {
        PutValoareIni(state_.InstanceIniPath, "SETUP", "Port", S(Port->text()));
    } catch (const std::exception&) {
        // An unwritable settings file only loses the remembered port.
    }
}

// The field is rewritten and saved only when NormalPortText changed it, which avoids a write on
// each unchanged exit.
void TConDirect::PortExit() {
    const QString normal = Q(NormalPortText(S(Port->text())));
    if (normal != Port->text()) {
        Port->setText(normal);
        PortChange();
    }
}

void TConDirect::BtnConectClick() {
    CommitPending();
    // Called here too, so the port is normalised even when focus never left the field before
    // Connect.
    PortExit();
    rec_.LoginUser = Trim(UsrLstD->Text());
    rec_.LoginServer = Trim(LstServerD->Text());
    rec_.LoginHost = Trim(HostD->Text());
    // The password as typed: blanks are valid characters of it.
    rec_.LoginPassword = S(Passw->text());
    // When the text does not convert to a number, StrToIntDef is given 1521 as its fallback.
    rec_.LoginPort = StrToIntDef(S(Port->text()), 1521);
    rec_.ConnectAs = ConectAs->currentIndex();
    rec_.ConResult = kConConnected;
    accept();
}
