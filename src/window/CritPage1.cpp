/*
 * Builds the code-search criteria page: two text groups joined by an and/or row, a schema group
 * with a history box and three scope toggles, an additional folder group, and an object type group
 * with name filters. A passive copy builds the same controls under other names, shows no scope
 * from the state and stops before any handler is connected. On an active page each handler runs
 * inside GuardHandler, calls CommitPending before writing its option to the instance ini and to
 * AppState, and a show_ callback re-applies ONLY and the scope buttons from the state.
 */
#include "window/CritPage1.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "window/Handler.h"

namespace {

// This text is appended below the folder path in the folder edit's tooltip.
const char* const kFolderHintTail = "Directory in which will be produced additional search";

// The folder edit: read-only, its button chooses the folder, and Enter or Space does
// the same from the keyboard (the button takes no focus).
class TFolderEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> choose;

protected:
    // The keys open the chooser only once choose is set; until then they fall through to the
    // read-only QLineEdit.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (choose && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            event->accept();
            choose();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

}  // namespace

TCritPage1::TCritPage1(AppState& state, mw::PressRouter& router, bool passive, QWidget* parent)
    : TCritPageBase(state, router, passive ? "RzPanel1_P3" : "RzPanel1", OptionDialog::Code, passive, parent) {
    layout_->addWidget(TextGroup(QStringLiteral("Text to find (1):"), passive ? "P3T1" : "P1T1", true, true,
                                 state.OptTipLIKE_P1T1, state.OptConBeg_P1T1));
    layout_->addWidget(AndOrRow("P1", state.OptAndOrP1));
    layout_->addWidget(TextGroup(QStringLiteral("Text to find (2):"), passive ? "P3T2" : "P1T2", false, true,
                                 state.OptTipLIKE_P1T2, state.OptConBeg_P1T2));

    // Schemas.
    auto* sg = new QGroupBox(QStringLiteral("Schemas to search:"), panel_);
    auto* sv = new QVBoxLayout(sg);
    mw::Compact(sv);
    schemas_ = HistBox("SchL_P1", QStringLiteral("Enter schemas names to restrict search: \n  using  list of names \n"
                                                 "  or    Wildcard Symbols \n  or   Regular Expression"));
    delSchemas_ = mw::DelButton(N("DelSchL_P1").c_str(), "Schemas to search", sg);
    sv->addWidget(BoxRow({}, schemas_, delSchemas_));
    auto* scope = new QHBoxLayout;
    scope->setSpacing(2);
    user_ = mw::Toggle(N("UserSchema_P1").c_str(), QStringLiteral("User"),
                       QStringLiteral("Schema of the current user (who is connected)"), sg);
    all_ = mw::Toggle(N("AllSchema_P1").c_str(), QStringLiteral("All"),
                      QStringLiteral("You can enter:\n    All   (* or $ or \"Empty\")\n     or\n   List (aaa,bbb,...)\n"
                                     "     or\n   Wildcard Oracle Query"),
                      sg);
    regex_ = mw::Toggle(N("RegExSchem_P1").c_str(), QStringLiteral("RegEx"),
                        QStringLiteral("You can enter Oracle Regular Expression"), sg);
    for (QToolButton* b : {user_, all_, regex_})
        scope->addWidget(b);
    sv->addLayout(scope);
    layout_->addWidget(sg);
    // The schema box and its delete button are enabled only while User is off, which is the fourth
    // field.
    ScopeButtons shown{state.OptUserSchema_P1, state.OptAllSchema_P1, state.OptRegExSchem_P1, !state.OptUserSchema_P1};
    // A passive copy gets default-constructed buttons instead of the stored scope.
    ShowScope(passive ? ScopeButtons{} : shown);

    // Additional folder search.
    auto* fg = new QGroupBox(QStringLiteral("Additional search in folder:"), panel_);
    auto* fv = new QVBoxLayout(fg);
    mw::Compact(fv);
    auto* frow = new QHBoxLayout;
    frow->setSpacing(2);
    QToolButton* only = mw::Toggle(N("Only_P1").c_str(), QStringLiteral("ONLY fold."),
                                   QStringLiteral("If checked,  the search is performed only in a folder on a disk, \n"
                                                  "for example, when there is no access to Oracle"),
                                   fg);
    QToolButton* add = SimpleToggle("AddSrh_P1", QStringLiteral("- enable"),
                                    QStringLiteral("If checked, the search is also performed \non the files in the "
                                                   "directory below.\nWith parameters from the corresponding \nframe "
                                                   "for search (Text to find (1),(2),(3))."),
                                    true);
    frow->addWidget(add);
    frow->addWidget(only);
    fv->addLayout(frow);
    auto* folder = new TFolderEdit(fg);
    folder_ = folder;
    folder_->setObjectName(Q(N("AdditBtnSrhFld_P1")));
    folder_->setReadOnly(true);
    // The trailing action inside the edit acts as the folder button; its triggered signal is
    // connected further down, on active pages only.
    QAction* pick = folder_->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    pick->setObjectName(Q(N("AdditionalSrhFld_P1")));
    fv->addWidget(folder_);
    THistCombo* mask = HistBox("AMsk_P1", QStringLiteral("Use file masks to filter the files to search."));
    fv->addWidget(
        BoxRow(QStringLiteral("Mask:"), mask, mw::DelButton(N("DelMsk_P1").c_str(), "Mask", fg), mask->toolTip()));
    layout_->addWidget(fg);

    // Object types and names.
    QWidget* extra = nullptr;
    layout_->addWidget(TypeGroup("P1",
                                 {{"Proc_P1", QStringLiteral("Procedure")},
                                  {"Func_P1", QStringLiteral("Function")},
                                  {"Pkg_P1", QStringLiteral("Package")},
                                  {"PkgB_P1", QStringLiteral("Package Body")},
                                  {"Type_P1", QStringLiteral("Type")},
                                  {"TypeB_P1", QStringLiteral("Type Body")},
                                  {"Trig_P1", QStringLiteral("Trigger")},
                                  {"View_P1", QStringLiteral("View")},
                                  {"OthType_P1", QStringLiteral("Other types")}},
                                 true, &extra));
    // The name filters go into the widget TypeGroup hands back through extra.
    auto* ev = new QVBoxLayout(extra);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->setSpacing(2);
    THistCombo* names = HistBox("ObjNm_P1", QStringLiteral("Enter object names to restrict search: \n"
                                                           "             using  List of names \n"
                                                           "             or Wildcard Symbols \n"
                                                           "             or Regular Expression\n"
                                                           "             *,% - All object names"));
    ev->addWidget(BoxRow(QStringLiteral("Object Name:"), names,
                         mw::DelButton(N("DelObjNm_P1").c_str(), "Object Name", extra), names->toolTip()));
    auto* nrow = new QHBoxLayout;
    nrow->setSpacing(2);
    nrow->addWidget(SimpleToggle("CaseOb_P1", QStringLiteral("Case sens."), QString::fromUtf8(mw::kHintCase), true));
    exclNm_ = SimpleToggle("ExclNmObj_P1", QStringLiteral("Excl."),
                           QStringLiteral("If checked then Exclude the \nfollowing objects from the search"), true);
    nrow->addWidget(exclNm_);
    nrow->addWidget(
        SimpleToggle("RegExOb_P1", QStringLiteral("RegEx"), QStringLiteral("Oracle Regular Expression"), true));
    ev->addLayout(nrow);
    auto* srow = new QHBoxLayout;
    srow->setSpacing(2);
    srow->addWidget(SimpleToggle("SrchObNm_P1", QStringLiteral("Search object names"),
                                 QStringLiteral("If checked then find text in object names"), true));
    srow->addWidget(SimpleToggle("SrchColNm_P1", QStringLiteral("Search column names"),
                                 QStringLiteral("If checked then find text in column names"), true));
    ev->addLayout(srow);
    ev->addWidget(SimpleToggle("InclSysOb_P1", QStringLiteral("Include objects SYS in search (for all)"),
                               QStringLiteral("Check to include the SYS schemas in search \n(this applies only when "
                                              "the schemas to search are All)\nTo set advanced options, click  the "
                                              "right mouse button."),
                               true));
    // The stretch keeps all the groups packed at the top of the panel.
    layout_->addStretch(1);

    // A passive copy neither syncs from the state nor reacts to clicks.
    if (passive)
        return;
    only->setChecked(state.OptOnly_P1);
    show_.push_back([this, only] {
        only->setChecked(state_.OptOnly_P1);
        ShowScope({state_.OptUserSchema_P1, state_.OptAllSchema_P1, state_.OptRegExSchem_P1, !state_.OptUserSchema_P1});
    });
    // ONLY is written to the ini and the state first, and a folder notice is flagged. FolderOnly
    // changes only while idle.
    connect(only, &QToolButton::clicked, this, [this, only] {
        GuardHandler(state_, "Only_P1Click", [&] {
            CommitPending();
            state_.OptOnly_P1 = Wr_YN(state_.InstanceIniPath, only);
            state_.FolderNoticePending = true;
            // The running search keeps its own choice; the next one takes this.
            if (state_.IdleFlag)
                state_.FolderOnly = state_.OptOnly_P1;
        });
    });
    connect(user_, &QToolButton::clicked, this, [this] { ScopeClick(Scope::User, user_); });
    connect(all_, &QToolButton::clicked, this, [this] { ScopeClick(Scope::All, all_); });
    connect(regex_, &QToolButton::clicked, this, [this] { ScopeClick(Scope::RegEx, regex_); });
    connect(pick, &QAction::triggered, this, [this] { ChooseFolder(); });
    // The Enter or Space keys in the edit and the trailing action both lead to the same
    // ChooseFolder.
    folder->choose = [this] { ChooseFolder(); };
    // By default a directory dialog opens at the start folder passed in; cancelling yields an
    // empty string.
    chooseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Additional search in folder:"), start);
    };
    // RouteControls is called only after every control exists and its handlers are connected.
    RouteControls();
}

// The schema box and its delete button are always enabled or disabled together.
void TCritPage1::ShowScope(const ScopeButtons& b) {
    user_->setChecked(b.user);
    all_->setChecked(b.all);
    regex_->setChecked(b.regex);
    schemas_->setEnabled(b.schemaBoxEnabled);
    delSchemas_->setEnabled(b.schemaBoxEnabled);
}

// ScopeAfterClick derives all three toggles from the clicked scope and its new check state. The
// buttons are shown first, then each of the three options is written to the ini and stored, so the
// state matches what is shown.
void TCritPage1::ScopeClick(Scope which, QToolButton* clicked) {
    const char* handler = which == Scope::User  ? "UserSchema_P1Click"
                          : which == Scope::All ? "AllSchema_P1Click"
                                                : "RegExSchem_P1Click";
    GuardHandler(state_, handler, [&] {
        CommitPending();
        const ScopeButtons b = ScopeAfterClick(which, clicked->isChecked());
        ShowScope(b);
        state_.OptUserSchema_P1 = Wr_YNValue(state_.InstanceIniPath, "UserSchema_P1", b.user);
        state_.OptAllSchema_P1 = Wr_YNValue(state_.InstanceIniPath, "AllSchema_P1", b.all);
        state_.OptRegExSchem_P1 = Wr_YNValue(state_.InstanceIniPath, "RegExSchem_P1", b.regex);
    });
}

void TCritPage1::ShowExtraSearchDir(const std::string& folder) {
    folder_->setText(Q(folder));
    // The tooltip is the path, a CRLF, and then the fixed hint.
    folder_->setToolTip(Q(folder) + QStringLiteral("\r\n") + QString::fromUtf8(kFolderHintTail));
}

// The chooser starts at the current ExtraSearchDir. An empty result, from a cancel or from no
// chooser being set, changes nothing. Otherwise the path is trimmed into the state, shown again
// trimmed, flagged for a notice, and saved under section "Path", key AdditBtnSrhFld_P1.
void TCritPage1::ChooseFolder() {
    GuardHandler(state_, "AdditBtnSrhFld_P1ButtonClick", [&] {
        const QString chosen = chooseFolder ? chooseFolder(Q(state_.ExtraSearchDir)) : QString();
        if (chosen.isEmpty())
            return;
        folder_->setText(chosen);
        state_.ExtraSearchDir = Trim(S(chosen));
        ShowExtraSearchDir(state_.ExtraSearchDir);
        state_.FolderNoticePending = true;
        PutValoareIni(state_.InstanceIniPath, "Path", "AdditBtnSrhFld_P1", state_.ExtraSearchDir);
    });
}

// Only the check state of the Excl. toggle changes here; it becomes unchecked.
void TCritPage1::RaiseExclNmObj() { exclNm_->setChecked(false); }
