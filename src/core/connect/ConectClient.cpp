/*
 * Runs the client-mode connection dialog. The constructor builds the rows in the order user,
 * password, server, home, connect-as, then fills the home box from the given list and the server
 * box from its saved history merged with the tnsnames aliases. BtnConectCClick copies the fields
 * into the record and accepts.
 */
#include "core/connect/ConectClient.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/connect/DialogRules.h"
#include "core/settings/HistoryCombo.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"
#include "core/util/TextUtil.h"

TConClient::TConClient(AppState& state, Rec_Prj& rec, const std::vector<std::string>& homes,
                       const std::vector<std::string>& aliases, QWidget* parent)
    : TConBase(state, rec, QStringLiteral("Connect to Oracle (Client mode)"), parent) {
    UsrList = AddHistoryRow(QStringLiteral("Username:"), QStringLiteral("UsrList"), QStringLiteral("DelUsr"));
    AddPasswordRow();
    LstServerC = AddHistoryRow(QStringLiteral("Server:"), QStringLiteral("LstServerC"), QStringLiteral("DelServer"));
    // The home list comes from the main window, never from its history section;
    // leaving the box commits it there like any history box.
    HomeName = AddHistoryRow(QStringLiteral("Home Name:"), QStringLiteral("HomeName"), QStringLiteral("DelHoNa"));
    AddConnectAsRow();
    auto* connectBtn = AddButtons(QStringLiteral("BtnConectC"), QStringLiteral("BtnCancelClient"));

    HomeName->SetItems(homes);
    if (!homes.empty()) {
        HomeName->SetCurrentIndex(0);
        HomeName->SetText(homes.front());
    }
    GtLstCmBox(state_.InstanceIniPath, *LstServerC);
    // The server text restored from history is kept across SetItems, which replaces the box's
    // list.
    const std::string shown = LstServerC->Text();
    LstServerC->SetItems(MergeAliases(LstServerC->Items(), aliases));
    LstServerC->SetText(shown);
    GtLstCmBox(state_.InstanceIniPath, *UsrList);
    if (LstServerC->count() > 0) {
        LstServerC->SetCurrentIndex(0);
        LstServerC->SetText(LstServerC->Items().front());
    }
    FollowUser(UsrList);

    connect(connectBtn, &QPushButton::clicked, this, &TConClient::BtnConectCClick);
}

void TConClient::BtnConectCClick() {
    // Committed first, so a box left pending by Enter is saved before its text is read.
    CommitPending();
    rec_.ErrMessage.clear();
    // User and server are trimmed; the password below is not.
    rec_.LoginUser = Trim(UsrList->Text());
    // The password as typed: blanks are valid characters of it.
    rec_.LoginPassword = S(Passw->text());
    rec_.LoginServer = Trim(LstServerC->Text());
    // Both the index and the text are stored: RunDialog recomputes HomeIdx from HomeNameText
    // against the home list.
    rec_.HomeIdx = HomeName->CurrentIndex();
    rec_.HomeNameText = HomeName->Text();
    rec_.ConnectAs = ConectAs->currentIndex();
    // A result of zero or more lets Conectare go on to the logon.
    rec_.ConResult = kConConnected;
    accept();
}
