/*
 * Implements the scrolling criteria page that subclasses fill. The constructor creates panel_ and
 * layout_. Each builder helper parents its controls to the panel and records history boxes in
 * boxes_. A control tied to an AppState option pushes a closure into show_ and, if clickable, a
 * guarded handler that writes the option and the ini file. A passive page renames _P1 controls to
 * _P3 through N, gets no option from OptionOf, connects no handlers and is never routed, so it
 * only mirrors the layout. Subclass constructors call the helpers, then RouteControls; ShowOptions
 * replays show_ once options are read.
 */
#include "window/CritPageBase.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/settings/History.h"
#include "core/settings/Options.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

TCritPageBase::TCritPageBase(AppState& state, mw::PressRouter& router, const char* panelName, OptionDialog dialog,
                             bool passive, QWidget* parent)
    : QScrollArea(parent), state_(state), router_(router), dialog_(dialog), passive_(passive) {
    // The panel follows the viewport's width; with the horizontal bar off, minimumSizeHint has to
    // keep the page wide enough for it.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the controls, and the page scrolls to show the one it reaches.
    setFocusPolicy(Qt::NoFocus);
    panel_ = new QWidget(this);
    panel_->setObjectName(QString::fromLatin1(panelName));
    panel_->setToolTip(QString::fromUtf8(mw::kHintPanel));
    layout_ = new QVBoxLayout(panel_);
    layout_->setContentsMargins(4, 2, 4, 2);
    layout_->setSpacing(2);
    setWidget(panel_);
}

// With NoFrame, frameWidth() is 0, so a panel needing 300 pixels beside a 12-pixel scroll bar
// gives a minimum width of 312.
QSize TCritPageBase::minimumSizeHint() const {
    // As wide as the page's controls need with the scroll bar beside them: the page
    // scrolls down, never sideways, so nothing may be cut on the right.
    const int width = panel_->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {width, QScrollArea::minimumSizeHint().height()};
}

// On a passive page "ExclNmObj_P1" becomes "ExclNmObj_P3". Only the first "_P1" is replaced, and
// names without it, such as "SrhTxt_P2T1", come back unchanged.
std::string TCritPageBase::N(const std::string& name) const {
    if (!passive_)
        return name;
    std::string n = name;
    if (const auto p = n.find("_P1"); p != std::string::npos)
        n.replace(p, 3, "_P3");
    return n;
}

// The lookup checks the ToggleOptions table first, then four extra _P1 names, and returns the
// address of the AppState member so closures can read and write it later. Passive pages always get
// nullptr, so none of their controls can change the state.
bool* TCritPageBase::OptionOf(const std::string& name) const {
    if (passive_)
        return nullptr;
    for (const auto& t : ToggleOptions())
        if (name == t.key)
            return &(state_.*t.member);
    if (name == "Only_P1")
        return &state_.OptOnly_P1;
    if (name == "UserSchema_P1")
        return &state_.OptUserSchema_P1;
    if (name == "AllSchema_P1")
        return &state_.OptAllSchema_P1;
    if (name == "RegExSchem_P1")
        return &state_.OptRegExSchem_P1;
    return nullptr;
}

// This is a linear search where the first match wins. Names set by HistBox went through N, so a
// passive page has to be asked for the _P3 form.
HistoryBox* TCritPageBase::Box(const std::string& name) const {
    for (THistCombo* b : boxes_)
        if (b->Name() == name)
            return b;
    return nullptr;
}

void TCritPageBase::ShowOptions() {
    for (const auto& show : show_)
        show();
}

// Handlers call this before writing an option so that the box held in state_.PendingCombo is
// stored first.
void TCritPageBase::CommitPending() { SvLstCmBox(state_, state_.PendingCombo); }

THistCombo* TCritPageBase::HistBox(const std::string& name, const QString& hint) {
    auto* box = new THistCombo(state_, Q(N(name)), panel_);
    box->setToolTip(hint);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Passive copies do not take part in pending tracking, so committing never refers to them.
    if (passive_)
        box->SetTracksPending(false);
    boxes_.push_back(box);
    return box;
}

QToolButton* TCritPageBase::SimpleToggle(const std::string& name, const QString& text, const QString& hint,
                                         bool commitsFirst) {
    QToolButton* b = mw::Toggle(N(name).c_str(), text, hint, panel_);
    // The option is looked up by the unrenamed name, while the control carries N(name).
    bool* option = OptionOf(name);
    if (!option)
        return b;
    // The button starts from the option, and the closure in show_ repeats this after ShowOptions.
    b->setChecked(*option);
    show_.push_back([b, option] { b->setChecked(*option); });
    // The name is captured by value because the handler outlives this call; the guard gets a
    // handler name such as "CaseOb_P2Click". The option then takes whatever Wr_YN returns for the
    // button.
    connect(b, &QToolButton::clicked, this, [this, b, option, commitsFirst, name] {
        GuardHandler(state_, (name + "Click").c_str(), [&] {
            if (commitsFirst)
                CommitPending();
            *option = Wr_YN(state_.InstanceIniPath, b);
        });
    });
    return b;
}

// There is no click handler here: the button only shows the option, and the option is changed
// elsewhere.
QToolButton* TCritPageBase::Text1Toggle(const std::string& name, const QString& text, const QString& hint) {
    QToolButton* b = mw::Toggle(N(name).c_str(), text, hint, panel_);
    if (bool* option = OptionOf(name)) {
        b->setChecked(*option);
        show_.push_back([b, option] { b->setChecked(*option); });
    }
    return b;
}

// The hint is used only as the caption label's tooltip; the box keeps its own.
QWidget* TCritPageBase::BoxRow(const QString& caption, THistCombo* box, QToolButton* del, const QString& hint) {
    auto* row = new QWidget(panel_);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(3);
    if (!caption.isEmpty())
        h->addWidget(mw::Caption(caption, row, hint));
    h->addWidget(box, 1);
    h->addWidget(del);
    // Delete buttons of passive pages stay unconnected; the handler name is the button's object
    // name plus "Click".
    if (!passive_)
        connect(del, &QToolButton::clicked, this, [this, box, del] {
            GuardHandler(state_, (S(del->objectName()) + "Click").c_str(), [&] { DelRCBox(state_, *box); });
        });
    return row;
}

// likeOption and conBegOption are kept by address in closures, so they must be AppState members
// that outlive the page.
QGroupBox* TCritPageBase::TextGroup(const QString& caption, const std::string& tag, bool text1, bool commitsFirst,
                                    int& likeOption, bool& conBegOption) {
    auto* g = new QGroupBox(caption, panel_);
    auto* v = new QVBoxLayout(g);
    mw::Compact(v);
    THistCombo* box = HistBox("SrhTxt_" + tag, caption);
    QWidget* boxRow = BoxRow({}, box, mw::DelButton(N("DelSchT_" + tag).c_str(), "Text to find", g));
    v->addWidget(boxRow);

    auto* opts = new QHBoxLayout;
    opts->setSpacing(2);
    auto toggle = [&](const char* kind, const char* text, const char* hint) {
        const std::string name = std::string(kind) + "_" + tag;
        return text1 ? Text1Toggle(name, QString::fromUtf8(text), QString::fromUtf8(hint))
                     : SimpleToggle(name, QString::fromUtf8(text), QString::fromUtf8(hint), commitsFirst);
    };
    opts->addWidget(toggle("Whole", "Whole word", mw::kHintWhole));
    opts->addWidget(toggle("Case", "Case sensitive", mw::kHintCase));
    opts->addWidget(toggle("SCom", "Search in comments", mw::kHintComments));
    v->addLayout(opts);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    QToolButton* contains = mw::Toggle(N("Contine_" + tag).c_str(), QStringLiteral("Containing"),
                                       QString::fromUtf8(mw::kHintContaining), g);
    QToolButton* begins = mw::Toggle(N("BegT_" + tag).c_str(), QStringLiteral("Beginning  or Ending  or..."),
                                     QString::fromUtf8(mw::kHintBeginning), g);
    row->addWidget(contains);
    row->addWidget(begins);
    v->addLayout(row);
    // A passive page gets a plain keyless combo named through N and filled from kLikeKindEntries.
    // An active one gets LikeKindBox bound to likeOption.
    auto* like =
        passive_ ? new mw::TKeylessCombo(g) : mw::LikeKindBox(state_, ("TipLIKE_" + tag).c_str(), likeOption, false, g);
    if (passive_) {
        like->setObjectName(Q(N("TipLIKE_" + tag)));
        for (const char* e : kLikeKindEntries)
            like->addItem(QString::fromUtf8(e));
    }
    // Beside the text it shapes: a row less, so that the page fits a small screen.
    boxRow->layout()->addWidget(like);

    // The two buttons always show opposite states: true puts "Containing" down and "Beginning" up.
    contains->setChecked(conBegOption);
    begins->setChecked(!conBegOption);
    if (!passive_) {
        bool* shown = &conBegOption;
        int* kind = &likeOption;
        show_.push_back([contains, begins, shown, like, kind] {
            contains->setChecked(*shown);
            begins->setChecked(!*shown);
            const QSignalBlocker block(like);
            // An out-of-range kind, such as 5, shows entry 0. The signal blocker keeps this
            // programmatic change from reaching the combo's handlers.
            like->setCurrentIndex(*kind >= 0 && *kind <= 2 ? *kind : 0);
        });
        const std::string key = "ConBeg_" + tag;
        bool* option = &conBegOption;
        // ConBegAfterClick turns the clicked button and its new checked state into the option.
        // Both buttons are then reset from it so exactly one stays down. The result is stored as Y
        // or N under SETUP, for example as "ConBeg_P2T1".
        auto click = [this, contains, begins, option, key, commitsFirst](bool containing) {
            GuardHandler(state_, (key + "Click").c_str(), [&] {
                if (commitsFirst)
                    CommitPending();
                QToolButton* clicked = containing ? contains : begins;
                *option = ConBegAfterClick(containing, clicked->isChecked());
                contains->setChecked(*option);
                begins->setChecked(!*option);
                PutValoareIni(state_.InstanceIniPath, "SETUP", key, *option ? "Y" : "N");
            });
        };
        connect(contains, &QToolButton::clicked, this, [click] { click(true); });
        connect(begins, &QToolButton::clicked, this, [click] { click(false); });
    }
    return g;
}

QWidget* TCritPageBase::AndOrRow(const std::string& page, int& option) {
    auto* row = new QWidget(panel_);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    const QString t1 = QStringLiteral("\"Text to find (1):\""), t2 = QStringLiteral("\"Text to find (2):\"");
    QToolButton* a =
        mw::Toggle(N("And_" + page).c_str(), QStringLiteral("AND"),
                   QStringLiteral("AND: search ") + t2 + QStringLiteral(" only in the objects\nfound by ") + t1, row);
    QToolButton* o = mw::Toggle(
        N("Or_" + page).c_str(), QStringLiteral("OR"),
        QStringLiteral("OR: add the objects found by ") + t2 + QStringLiteral("\nto those found by ") + t1, row);
    QToolButton* n = mw::Toggle(N("None_" + page).c_str(), QStringLiteral("NONE"),
                                QStringLiteral("NONE: ") + t2 + QStringLiteral(" is not searched"), row);
    h->addWidget(a);
    h->addWidget(o);
    h->addWidget(n);
    // A single setter keeps the start-up display, the show_ closure and the click handler in step.
    auto show = [a, o, n](const AndOrButtons& b) {
        a->setChecked(b.andDown);
        o->setChecked(b.orDown);
        n->setChecked(b.noneDown);
    };
    show(AndOrFromOption(option));
    if (passive_)
        return row;
    // The option is captured by reference, so the closure reads the current AppState value each
    // time ShowOptions runs.
    show_.push_back([show, &option] { show(AndOrFromOption(option)); });
    const std::string key = "AndOr" + page;
    int* opt = &option;
    // which is 1 for AND, 2 for OR and 3 for NONE. AndOrAfterClick returns the button states and
    // the new number, which is shown, stored and written under SETUP as "AndOr" + page.
    auto click = [this, show, opt, key](int which, QToolButton* b) {
        GuardHandler(state_, (key + "Click").c_str(), [&] {
            const AndOrButtons r = AndOrAfterClick(which, b->isChecked());
            show(r);
            *opt = r.option;
            PutValoareIni(state_.InstanceIniPath, "SETUP", key, std::to_string(r.option));
        });
    };
    connect(a, &QToolButton::clicked, this, [click, a] { click(1, a); });
    connect(o, &QToolButton::clicked, this, [click, o] { click(2, o); });
    connect(n, &QToolButton::clicked, this, [click, n] { click(3, n); });
    return row;
}

QGroupBox* TCritPageBase::TypeGroup(const std::string& page, const std::vector<std::pair<std::string, QString>>& types,
                                    bool hints, QWidget** extraArea) {
    auto* g = new QGroupBox(QStringLiteral("Object types:"), panel_);
    auto* v = new QVBoxLayout(g);
    mw::Compact(v);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    std::vector<QToolButton*> buttons;
    int i = 0;
    for (const auto& [name, text] : types) {
        // "Proc_" names get the plural "Procedures"; other types reuse their button text, giving
        // for example "Check, to search for text  in Oracle Package Body".
        const QString hint = hints ? QStringLiteral("Check, to search for text  in Oracle ") +
                                         (name.rfind("Proc_", 0) == 0 ? QStringLiteral("Procedures") : text)
                                   : QString();
        QToolButton* b = SimpleToggle(name, text, hint, true);
        // Buttons fill three columns in order: the fifth type (i = 4) lands on row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        buttons.push_back(b);
        ++i;
    }
    v->addLayout(grid);
    auto* sel = new QHBoxLayout;
    sel->setSpacing(2);
    QToolButton* all =
        mw::Button(N("SelAll_" + page).c_str(), QStringLiteral("All"), QStringLiteral("Select All of Object types"), g);
    QToolButton* none =
        mw::Button(N("UnSel_" + page).c_str(), QStringLiteral("No"), QStringLiteral("Unselect All of Object types"), g);
    QToolButton* inv = mw::Button(N("Inv_" + page).c_str(), QStringLiteral("Inv"),
                                  QStringLiteral("Invert Selection to deselect \nall selected objects \nand select all "
                                                 "unselected object"),
                                  g);
    for (QToolButton* b : {all, none, inv}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        sel->addWidget(b);
    }
    v->addLayout(sel);
    // The extra area exists only when the caller passes a pointer to receive it.
    if (extraArea) {
        *extraArea = new QWidget(g);
        v->addWidget(*extraArea);
    }
    if (!passive_) {
        // The order in which the switches are walked and stored.
        static const char* const kOrder[] = {"Proc_", "Pkg_",   "Type_", "Trig_",   "Func_",
                                             "PkgB_", "TypeB_", "View_", "OthType_"};
        // types and buttons are copied into the closure, so it stays valid after this call.
        // CommitPending runs once, then each kOrder prefix + page is matched against the type
        // names, and types with other names are never touched. Each value comes from the option
        // when bound, else from the button. ApplyTypeSelect works on a one-element list, and
        // element 0 is the new state, shown and then stored through Wr_YN.
        auto apply = [this, types, buttons, page](TypeSelect op, const char* handler) {
            GuardHandler(state_, handler, [&] {
                CommitPending();
                for (const char* prefix : kOrder) {
                    const std::string name = prefix + page;
                    for (std::size_t k = 0; k < types.size(); ++k) {
                        if (types[k].first != name)
                            continue;
                        bool* option = OptionOf(name);
                        const bool now = ApplyTypeSelect(op, {option ? *option : buttons[k]->isChecked()})[0];
                        buttons[k]->setChecked(now);
                        if (option)
                            *option = Wr_YN(state_.InstanceIniPath, buttons[k]);
                    }
                }
            });
        };
        connect(all, &QToolButton::clicked, this, [apply] { apply(TypeSelect::All, "SelAllClick"); });
        connect(none, &QToolButton::clicked, this, [apply] { apply(TypeSelect::None, "UnSelClick"); });
        connect(inv, &QToolButton::clicked, this, [apply] { apply(TypeSelect::Invert, "InvClick"); });
    }
    return g;
}

// The panel is always routed. findChildren searches recursively, so controls nested in rows and
// groups are reached too, but only those with a press route, labels and group boxes are routed.
void TCritPageBase::RouteControls() {
    if (passive_)
        return;
    router_.Route(panel_, dialog_);
    for (QWidget* w : panel_->findChildren<QWidget*>()) {
        const std::string name = S(w->objectName());
        if (PressRouteFor(name) || qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
            router_.Route(w, dialog_);
    }
}
