/*
 * Builds the tool panel as one grid: a search-type box, the connect button and its mode toggles,
 * the search commands, the database and user labels, and the third search text with its options.
 * Command clicks are wired to the panel's own ...Clicked members. The third text's delete button
 * and option toggles change AppState and the settings file inside GuardHandler. ShowOptions pushes
 * stored options back into the controls, tabStops_ gives the Tab order ending at the hidden
 * ButtonF, and the panel watches presses on its command buttons to clear FocusJumpFlag.
 */
#include "window/ToolPanel.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

TTypeCombo::TTypeCombo(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Srch_Tip"));
    setToolTip(QStringLiteral("Type of searches (Code Search, APEX,...)"));
}

std::string TTypeCombo::Text() const { return S(currentText()); }

// Text that is not in the list leaves the current choice as it was; no item is added.
void TTypeCombo::SetText(const std::string& text) {
    const int i = findText(Q(text));
    if (i >= 0)
        setCurrentIndex(i);
}

std::vector<std::string> TTypeCombo::Items() const {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i)
        out.push_back(S(itemText(i)));
    return out;
}

// Signals are blocked while the list is rebuilt, so clearing and refilling report no index change.
// Afterwards the first item is current, or none for an empty list.
void TTypeCombo::SetItems(const std::vector<std::string>& items) {
    const QSignalBlocker block(this);
    clear();
    for (const auto& item : items)
        addItem(Q(item));
}

void TTypeCombo::SetCurrentIndex(int index) { setCurrentIndex(index); }

// Uses the same key rule as TKeylessCombo: only Tab, Backtab, F4, Space and Alt+Up or Alt+Down
// reach the box.
void TTypeCombo::keyPressEvent(QKeyEvent* event) {
    if (mw::KeepsKeylessKey(event))
        QComboBox::keyPressEvent(event);
    else
        event->accept();  // Srch_TipKeyPress: the key is dropped
}

// The wheel goes to the parent, so scrolling over the box never changes the search type.
void TTypeCombo::wheelEvent(QWheelEvent* event) { event->ignore(); }

// The hint is added on a second line only when it is non-empty and differs from the text. The
// minimum width follows the text but stops at 240 pixels: a 300-pixel name asks for 240, a
// 90-pixel one for 90.
void TToolPanel::ShowWho(QLabel* label, const QString& text, const QString& hint) {
    constexpr int kMostWidth = 240;
    label->setText(text);
    label->setToolTip(hint.isEmpty() || hint == text ? text : text + QStringLiteral("\n") + hint);
    label->setMinimumWidth(std::min(label->sizeHint().width(), kMostWidth));
}

TToolPanel::TToolPanel(AppState& state, mw::PressRouter& router, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("RzPanel2"));
    setAutoFillBackground(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);

    // Row 0: type, connect, search commands.
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(mw::Caption(QStringLiteral("Search Type:"), this));
    type_ = new TTypeCombo(this);
    type_->setMinimumWidth(115);
    typeRow->addWidget(type_);
    grid->addLayout(typeRow, 0, 0);

    auto* connect = new QPushButton(QStringLiteral("Connect Reconnect"), this);
    connect->setObjectName(QStringLiteral("StartRBtn"));
    connect->setToolTip(QStringLiteral("Click to Connect or ReConnect  to Oracle"));
    grid->addWidget(connect, 0, 1);

    auto* mode = new QHBoxLayout;
    mode->setSpacing(2);
    client_ = mw::Toggle("ConTpClt", QStringLiteral("- Client"),
                         QStringLiteral("Connect to Oracle Database in client mode"), this);
    direct_ = mw::Toggle("ConTpDir", QStringLiteral("- Direct"),
                         QStringLiteral("Connect to Oracle Database in direct mode"), this);
    client_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    direct_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The two mode toggles show one stored flag: Client is checked when OptConTpCl is true, and
    // Direct shows the opposite.
    client_->setChecked(state.OptConTpCl);
    direct_->setChecked(!state.OptConTpCl);
    mode->addWidget(client_);
    mode->addWidget(direct_);
    grid->addLayout(mode, 1, 1);

    auto* search = new QPushButton(QStringLiteral("Search"), this);
    search->setObjectName(QStringLiteral("BtnSearch"));
    search->setToolTip(QStringLiteral("Click to Start of search"));
    search->setDefault(false);
    QFont bold = search->font();
    bold.setBold(true);
    search->setFont(bold);
    auto* spl = new QPushButton(QStringLiteral("Search Suppl."), this);
    spl->setObjectName(QStringLiteral("BtnSearchSpl"));
    spl->setToolTip(
        QStringLiteral("Search  in list of objects that have \nalready been previously found.\n"
                       "Can be repeated several times."));
    auto* stop = new QToolButton(this);
    stop->setObjectName(QStringLiteral("RzBtnStop"));
    stop->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    stop->setText(QStringLiteral("Stop"));
    stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    stop->setToolTip(QStringLiteral("Stop of search"));
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("HelpBtn"));
    help->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    help->setToolTip(QStringLiteral("Help"));
    help->setText(QStringLiteral("Help"));
    help->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* cmds = new QHBoxLayout;
    cmds->setSpacing(3);
    cmds->addWidget(search);
    cmds->addWidget(spl);
    cmds->addWidget(stop);
    cmds->addWidget(help);
    grid->addLayout(cmds, 0, 2);

    // Row 1: database and user.
    auto* who = new QHBoxLayout;
    who->setSpacing(3);
    who->addWidget(mw::Caption(QStringLiteral("Database:"), this));
    db_ = new QLabel(this);
    db_->setObjectName(QStringLiteral("RzLbDataBase"));
    db_->setMinimumWidth(40);
    db_->setStyleSheet(QStringLiteral("font-weight: bold; color: #0000a0;"));
    // The database and user labels each have stretch 1, so they share the row's spare width, with
    // 40 pixels as their least.
    who->addWidget(db_, 1);
    who->addWidget(mw::Caption(QStringLiteral("User:"), this));
    user_ = new QLabel(this);
    user_->setObjectName(QStringLiteral("RzLbUser"));
    user_->setMinimumWidth(40);
    user_->setStyleSheet(QStringLiteral("font-weight: bold; color: #0000a0;"));
    who->addWidget(user_, 1);
    slot_ = new QLabel(this);
    slot_->setObjectName(QStringLiteral("lSPthPrjN"));
    slot_->setStyleSheet(QStringLiteral("color: grey; font-size: 8pt;"));
    slot_->setToolTip(QStringLiteral("Workspace (copy) number"));
    who->addSpacing(4);
    who->addWidget(slot_);
    grid->addLayout(who, 1, 0);

    // The third text, across both rows on the right.
    const QString t3hint = QStringLiteral(
        "Enter search text, or to choose from the list,\nto search for in list of "
        "objects that have  \nalready been previously found.\nThen click the button "
        "Search Suppl. to start the search");
    auto* t3 = new QGridLayout;
    t3->setHorizontalSpacing(3);
    t3->setVerticalSpacing(3);
    t3->addWidget(mw::Caption(QStringLiteral("Text to find (3):"), this, t3hint), 0, 0);
    text3_ = new THistCombo(state, QStringLiteral("SrhTxt_T3"), this);
    text3_->setToolTip(t3hint);
    text3_->setMinimumWidth(140);
    text3_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    t3->addWidget(text3_, 0, 1);
    QToolButton* del = mw::DelButton("DelSchT_T3", "Text to find", this);
    t3->addWidget(del, 0, 2);
    auto* t3opts = new QHBoxLayout;
    t3opts->setSpacing(2);
    QToolButton* whole = mw::Toggle("Whole_T3", QStringLiteral("Whole word"), QString::fromUtf8(mw::kHintWhole), this);
    QToolButton* cs = mw::Toggle("Case_T3", QStringLiteral("Case sensitive"), QString::fromUtf8(mw::kHintCase), this);
    whole->setChecked(state.OptWhole_T3);
    cs->setChecked(state.OptCase_T3);
    t3opts->addWidget(whole);
    t3opts->addWidget(cs);
    // The box writes each choice straight into state.OptTipLIKE_T3 and the settings file, so state
    // must outlive the panel.
    like_ = mw::LikeKindBox(state, "TipLIKE_T3", state.OptTipLIKE_T3, true, this);
    t3opts->addWidget(like_);
    whole_ = whole;
    case_ = cs;
    // Under the caption too: the row is wider than the box, and a narrow window must
    // still show each caption whole.
    t3->addLayout(t3opts, 1, 0, 1, 3);
    // The third text's block spans rows 0 and 1 of column 3, the only column that stretches.
    grid->addLayout(t3, 0, 3, 2, 1);
    grid->setColumnStretch(3, 1);

    auto* focusButton = new QPushButton(this);
    focusButton->setObjectName(QStringLiteral("ButtonF"));
    focusButton->setFixedSize(1, 1);
    focusButton->setFlat(true);
    // It only takes the focus that a commit hands it: Tab never stops at a control
    // that cannot be seen.
    focusButton->setFocusPolicy(Qt::ClickFocus);
    buttonF_ = focusButton;
    // ButtonF is in no layout, so it keeps the top-left spot that move gives it.
    buttonF_->move(0, 0);
    // ButtonF last: Tab from it goes on to the criteria page below.
    tabStops_ = {type_, connect, client_, direct_, search, spl, stop, help, text3_, del, whole, cs, like_, buttonF_};

    QObject::connect(connect, &QPushButton::clicked, this, &TToolPanel::connectClicked);
    QObject::connect(search, &QPushButton::clicked, this, &TToolPanel::searchClicked);
    QObject::connect(spl, &QPushButton::clicked, this, &TToolPanel::searchSplClicked);
    QObject::connect(stop, &QToolButton::clicked, this, &TToolPanel::stopClicked);
    QObject::connect(help, &QToolButton::clicked, this, &TToolPanel::helpClicked);
    QObject::connect(client_, &QToolButton::clicked, this, &TToolPanel::clientClicked);
    QObject::connect(direct_, &QToolButton::clicked, this, &TToolPanel::directClicked);
    // The delete button removes the current item of text3_ through DelRCBox, run inside
    // GuardHandler under the handler's name.
    QObject::connect(del, &QToolButton::clicked, this,
                     [this] { GuardHandler(state_, "DelSchT_T3Click", [&] { DelRCBox(state_, *text3_); }); });
    // Each click commits the pending history box first; then Wr_YN stores the button's state in
    // the settings file, and its result becomes the option. The pointer aims at a field of
    // AppState, so it stays valid as long as state does.
    auto t3toggle = [this](QToolButton* b, bool* option, const char* handler) {
        QObject::connect(b, &QToolButton::clicked, this, [this, b, option, handler] {
            GuardHandler(state_, handler, [&] {
                SvLstCmBox(state_, state_.PendingCombo);
                *option = Wr_YN(state_.InstanceIniPath, b);
            });
        });
    };
    t3toggle(whole, &state.OptWhole_T3, "Whole_T3Click");
    t3toggle(cs, &state.OptCase_T3, "Case_T3Click");

    // A press on a command button keeps the focus on it (BtnSearchMouseDown).
    for (QWidget* b : std::initializer_list<QWidget*>{connect, search, spl, stop, help})
        b->installEventFilter(this);
    // A right press on these four opens the OptionDialog::Code dialog, unless their names carry
    // routes of their own in PressRouteFor.
    for (QToolButton* b : {client_, direct_, whole, cs})
        router.Route(b, OptionDialog::Code);
}

// Only the LIKE box is blocked: setChecked on a tool button emits toggled, not clicked, so the
// handlers that write settings do not run, while the box's index signal would write the settings
// file. A stored LIKE kind outside 0 to 2 shows as 0.
void TToolPanel::ShowOptions() {
    client_->setChecked(state_.OptConTpCl);
    direct_->setChecked(!state_.OptConTpCl);
    whole_->setChecked(state_.OptWhole_T3);
    case_->setChecked(state_.OptCase_T3);
    const QSignalBlocker block(like_);
    like_->setCurrentIndex(state_.OptTipLIKE_T3 >= 0 && state_.OptTipLIKE_T3 <= 2 ? state_.OptTipLIKE_T3 : 0);
}

QList<QWidget*> TToolPanel::SearchLocked() const { return {type_, client_, direct_}; }

// Any mouse press on a watched command button sets FocusJumpFlag to "N"; the event itself is not
// stopped, so the click still goes through.
bool TToolPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        state_.FocusJumpFlag = "N";
    return QWidget::eventFilter(watched, event);
}
