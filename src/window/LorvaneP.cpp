/*
 * Implements the main window. The constructor creates the logic objects (Hosts, pump, connector,
 * landed passes, dispatcher and both hit tables), builds the widget bands, publishes the writers,
 * status bar, pump and labels into AppState, wires the signals and finally runs FormCreate. Hosts
 * is the one adapter through which the connect, start-up, dispatch, label and type-switch logic
 * reaches the widgets. Each handler goes through GuardHandler. Searches and connects run under
 * RunBusy, which locks the pages and shows a wait cursor, and RunSearch adds the elapsed-time
 * clock and the name-verdict handling. The destructor clears every pointer it put into AppState,
 * and a close that arrives while a search runs is replayed once the work unwinds.
 */
#include "window/LorvaneP.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include "core/connect/ConnectHostQt.h"
#include "core/dialogs/About.h"
#include "core/dialogs/OptMenu.h"
#include "core/dialogs/OptMenu2.h"
#include "core/lines/CmpParsG.h"
#include "core/lines/CmpParsGView.h"
#include "core/lines/MarkupLine.h"
#include "core/lines/Templates.h"
#include "core/run/QtEventPump.h"
#include "core/run/RunControl.h"
#include "core/session/ConnEvents.h"
#include "core/settings/History.h"
#include "core/settings/HistoryCombo.h"
#include "core/settings/Options.h"
#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "search/criteria/Criteria.h"
#include "search/dispatch/FormezLst.h"
#include "search/dispatch/LandedPasses.h"
#include "search/hits/HitTables.h"
#include "search/load/SourceLoaders.h"
#include "viewer/select/HitListClick.h"
#include "viewer/views/SourcePage.h"
#include "window/Banner.h"
#include "window/CritPage1.h"
#include "window/CritPage2.h"
#include "window/FormCreate.h"
#include "window/Handler.h"
#include "window/MainWidgets.h"
#include "window/ResultLists.h"
#include "window/SourceArea.h"
#include "window/StatusBarP.h"
#include "window/ToolPanel.h"
#include "window/TypeSwitch.h"

namespace {

// A two-state button's "on" must be seen at a glance.
const char* const kStyle =
    "QToolButton[checkable=\"true\"] { padding: 0px 3px; border: 1px solid #9aa4b2; border-radius: 3px;"
    " background: #f4f6f9; }"
    "QToolButton[checkable=\"true\"]:checked { background: #1f6f43; color: white;"
    " border-color: #0f3f22; }"
    "QToolButton[checkable=\"true\"]:disabled { color: #a0a0a0; }"
    "QToolButton[checkable=\"true\"]:checked:disabled { background: #8fb39f; color: #f4f7f5; }"
    "#RzPanel2 { background: #e8edf4; }"
    // The criteria pages scroll down at small sizes: a scroll bar that is seen.
    "#RzPageControl1 QScrollBar:vertical { background: #dfe4ec; width: 12px; margin: 0; }"
    "#RzPageControl1 QScrollBar::handle:vertical { background: #7b8aa0; min-height: 28px; border-radius: 4px;"
    " margin: 1px 2px; }"
    "#RzPageControl1 QScrollBar::add-line:vertical, #RzPageControl1 QScrollBar::sub-line:vertical { height: 0; }"
    "#RzPageControl1 QScrollBar::add-page:vertical, #RzPageControl1 QScrollBar::sub-page:vertical"
    " { background: none; }";

// The criteria check leaves its verdict on the schema and object-name expressions in
// the search record. A verdict of an earlier search must not count: the record's marks
// are set apart for the time of the search, and put back where no check ran.
class NameVerdicts {
public:
    static constexpr int kUnchecked = -1;
    // Keeps the marks from before the search and sets both to -1, so only a check that runs during
    // this search can change them.
    explicit NameVerdicts(Rec_Sel& rec) : rec_(rec), schema_(rec.SchemaStatus), names_(rec.ObjNmStatus) {
        rec.SchemaStatus = rec.ObjNmStatus = kUnchecked;
    }
    // A mark still at -1 means no check ran, so the earlier verdict comes back. A mark the check
    // set stays. For example, if the schema mark was 2 and the check was skipped, it is restored
    // to 2.
    ~NameVerdicts() {
        if (rec_.SchemaStatus == kUnchecked)
            rec_.SchemaStatus = schema_;
        if (rec_.ObjNmStatus == kUnchecked)
            rec_.ObjNmStatus = names_;
    }
    // Copying is deleted because each copy would restore the saved marks again when destroyed.
    NameVerdicts(const NameVerdicts&) = delete;
    NameVerdicts& operator=(const NameVerdicts&) = delete;

    // A refused expression leaves the box's history; an accepted one may enter it again.
    static void Apply(AppState& state, HistoryBox* box, int verdict) {
        // A missing box, or a mark still at -1 because no check ran, leaves the history as it is.
        if (!box || verdict == kUnchecked)
            return;
        if (verdict == CritBadRegex)
            RefuseText(state, *box);
        else
            AcceptText(state, *box);
    }

private:
    // rec_ is the search record held by reference; schema_ and names_ hold its marks from before
    // the search.
    Rec_Sel& rec_;
    int schema_;
    int names_;
};

}  // namespace

// Everything the logic reaches the window through.
class TForm1::Hosts : public ConnectHostQt,
                      public StartupHost,
                      public DispatchHost,
                      public ConnLabels,
                      public TypeSwitchHost {
public:
    // The window is passed to ConnectHostQt as its widget. The state_ used below comes from a base
    // class, because Hosts itself holds only w_.
    Hosts(AppState& state, TForm1& w) : ConnectHostQt(state, &w), w_(w) {}

    // ConnectHost
    void RunClientDialog(Rec_Prj& rec, const std::vector<std::string>& aliases) override {
        // A dialog that a test set on the window takes precedence; otherwise the Qt dialog of
        // ConnectHostQt runs.
        if (w_.clientDialog)
            w_.clientDialog(rec);
        else
            ConnectHostQt::RunClientDialog(rec, aliases);
    }
    void RunDirectDialog(Rec_Prj& rec) override {
        if (w_.directDialog)
            w_.directDialog(rec);
        else
            ConnectHostQt::RunDirectDialog(rec);
    }
    void ShowSearchPages(int t) override { w_.SetPanP(t); }
    void ShowLogPage() override { w_.source_->ShowLog(); }
    // An index outside the box's items, -1 included, leaves the current selection as it is.
    void SelectHome(int index) override {
        if (index >= 0 && index < w_.homeName_->count())
            w_.homeName_->setCurrentIndex(index);
    }
    // Errors reach the log only once LogWriter is published; anything reported before that is
    // dropped.
    void ReportError(const std::string& message) override {
        if (state_.LogWriter)
            state_.LogWriter->AddLine(MarkupLine().Value(Ink::RedBold, message));
    }

    // StartupHost
    void ShowSlotNumber(const std::string& slot) override { w_.tools_->SlotLabel()->setText(Q(slot)); }
    void ShowOptions() override {
        w_.tools_->ShowOptions();
        w_.page1_->ShowOptions();
        w_.page2_->ShowOptions();
    }
    // All three writers are bound even when an earlier one fails. The failed rules paths are
    // joined with ", " and named in one exception, so two failures give "path1, path2".
    void BindLineWriters() override {
        std::string failed;
        auto bind = [&](TCmpParsG* writer, const char* rules, QTextEdit* view) {
            writer->SetColorParsFile(Q(state_.ProgramDir + rules));
            if (!writer->BindAndLoadRules(view, w_.logWriter_))
                failed += (failed.empty() ? "" : ", ") + state_.ProgramDir + rules;
        };
        bind(w_.logWriter_, "Pars3_01a.txt", w_.source_->Log());
        // Both result lists share the Pars2_01.txt rules, while the log uses its own file.
        bind(w_.listWriter1_, "Pars2_01.txt", w_.results_->List(0));
        bind(w_.listWriter2_, "Pars2_01.txt", w_.results_->List(1));
        if (!failed.empty())
            throw std::runtime_error("colour rules not read from " + failed);
    }
    void FillHomeBox(const std::vector<std::string>& homes) override {
        // Clearing first means a second fill replaces the items instead of appending duplicates.
        w_.homeName_->clear();
        for (const auto& h : homes)
            w_.homeName_->addItem(Q(h));
    }
    void ShowExtraSearchDir(const std::string& folder) override { w_.page1_->ShowExtraSearchDir(folder); }
    // The lookup goes through the tool panel's type box and third text box first, then page1 and
    // then page2. The first page that has a box of that name wins, and an unknown name gives
    // nullptr.
    HistoryBox* HistoryBoxNamed(const std::string& name) override {
        if (name == "Srch_Tip")
            return w_.tools_->TypeBox();
        if (name == "SrhTxt_T3")
            return w_.tools_->Text3();
        for (TCritPageBase* p : {static_cast<TCritPageBase*>(w_.page1_), static_cast<TCritPageBase*>(w_.page2_)})
            if (HistoryBox* b = p->Box(name))
                return b;
        return nullptr;
    }
    void SetPanP(int t) override { w_.SetPanP(t); }
    // t indexes tables_ directly, so it must be 0 or 1. The table is closed if it is open and set
    // to exclusive before CreareIndex rebuilds the key.
    void RebuildKeyTag(int t) override {
        dbf::Table& table = *w_.tables_[t];
        if (table.Active())
            table.Close();
        table.SetExclusive(true);
        CreareIndex(state_, table, "1", 0, true, 0);
    }
    void SetCaption(const std::string& caption) override { w_.setWindowTitle(Q(caption)); }
    std::string Caption() const override { return S(w_.windowTitle()); }
    void SetHintPause(int ms) override {
        // The pause is stored in hintPause_ and applied to each child that exists now; widgets
        // created later are not touched here.
        w_.hintPause_ = ms;
        for (QWidget* child : w_.findChildren<QWidget*>())
            child->setToolTipDuration(ms);
    }

    // DispatchHost
    void ConectLaOra(bool force) override { w_.connector_->ConectLaOra(force); }
    std::string ControlText(std::string_view control) override {
        // AdditBtnSrhFld_P1 is the folder edit rather than a history box. Every other name goes
        // through HistoryBoxNamed, and an unknown name reads as empty text.
        if (control == "AdditBtnSrhFld_P1")
            return S(w_.page1_->FolderEdit()->text());
        if (HistoryBox* b = HistoryBoxNamed(std::string(control)))
            return b->Text();
        return {};
    }
    void SetControlText(std::string_view control, const std::string& text) override {
        // A name with no history box is ignored.
        if (HistoryBox* b = HistoryBoxNamed(std::string(control)))
            b->SetText(text);
    }
    void RaiseExclNmObj_P1() override { w_.page1_->RaiseExclNmObj(); }
    void ReloadFindHistory(int t) override {
        // Only types 0 and 1 have a find box to reload; any other type does nothing.
        if (t == 0 || t == 1)
            GtLstCmBox(state_.InstanceIniPath, *w_.source_->Page(t)->FindBox());
    }
    // Any type other than 1 maps to table 0, so type 2 reads LSTBL1.
    dbf::Table& HitTable(int t) override { return *w_.tables_[t == 1 ? 1 : 0]; }

    // ConnLabels
    void SetDataBaseLabel(const std::string& text, const std::string& hint) override {
        TToolPanel::ShowWho(w_.tools_->DataBaseLabel(), Q(text), Q(hint));
    }
    void SetUserLabel(const std::string& text, const std::string& hint) override {
        TToolPanel::ShowWho(w_.tools_->UserLabel(), Q(text), Q(hint));
    }

    // TypeSwitchHost
    void ConectLaOraForced() override { w_.connector_->ConectLaOra(true); }
    void ShowType(int t) override {
        TTypeCombo* box = w_.tools_->TypeBox();
        // The blocker keeps setCurrentIndex from firing Srch_TipChange again. An index past the
        // box's items leaves the box alone, but the pages still switch through SetPanP.
        if (t < box->count() && box->currentIndex() != t) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(t);
        }
        w_.SetPanP(t);
    }
    void ProcessEvents() override { ProcessPendingEvents(state_); }

private:
    TForm1& w_;
};

TForm1::TForm1(AppState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Lorvane"));
    // Fits a 1366 x 768 screen with the window's frame and a task bar.
    resize(1240, 690);
    setStyleSheet(QString::fromUtf8(kStyle));
    // Hosts comes first because the connector and the dispatcher are built on it.
    hosts_ = std::make_unique<Hosts>(state, *this);
    pump_ = std::make_unique<QtEventPump>();
    connector_ = std::make_unique<Connector>(state, *hosts_);
    // These lambdas read widgets that Build creates further down, so they must not be called
    // before Build has run.
    landed_ = std::make_unique<LandedPasses>(
        state, [this] { return ReadCriteriaBoxes(); }, [this](const char* c) { return hosts_->ControlText(c); });
    dispatcher_ = std::make_unique<SearchDispatcher>(state, *hosts_, *landed_);
    BindChkIsWrapped(state);
    // Both hit tables live in the copy's instance folder.
    tables_[0] = std::make_unique<dbf::Table>(state.InstanceDir + "/LSTBL1.DAT");
    tables_[1] = std::make_unique<dbf::Table>(state.InstanceDir + "/LSTBL2.DAT");

    // Build creates the writers, the status bar and the page widgets, so AppState can only be
    // given them after it.
    Build();
    state.ListWriter1 = listWriter1_;
    state.ListWriter2 = listWriter2_;
    state.LogWriter = logWriter_;
    state.StatusBar = status_;
    state.Pump = pump_.get();
    state.Labels = hosts_.get();
    state.FocusButtonF = [this] {
        // A button that has the focus keeps it: the user put it there, and the key that
        // pressed it must not lose the place.
        if (qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
            return;
        tools_->FocusButton()->setFocus(Qt::OtherFocusReason);
    };
    // Wiring follows once the pointers are published.
    Wire();

    // FormCreate runs last, when every widget, writer and signal exists. The names of its failed
    // steps are kept for StartupFailures.
    startupFailures_ = FormCreate(state, *hosts_);
}

TForm1::~TForm1() {
    // The ring follows the focus into the bands: it goes first, so that no focus change
    // while they are taken down moves it into one of them.
    delete focusRing_.data();
    // The logic must not reach widgets that are going away.
    state_.ListWriter1 = state_.ListWriter2 = state_.LogWriter = nullptr;
    // The handlers' guard checks LogWriter for null, so once it is cleared, failures during
    // teardown are skipped rather than written to a deleted view.
    state_.StatusBar = nullptr;
    state_.Pump = nullptr;
    state_.Labels = nullptr;
    state_.FocusButtonF = nullptr;
    state_.PendingCombo = nullptr;
}

// The banner goes on top, then a vertical splitter of tool panel over work area. The work area
// splits the criteria stack from a vertical splitter of result lists over source area.
void TForm1::Build() {
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    banner_ = new TBanner(central);
    v->addWidget(banner_);

    router_ = new mw::PressRouter(
        state_, [this](OptionDialog d) { OpenOptionDialog(d); }, this);
    tools_ = new TToolPanel(state_, *router_, central);

    criteria_ = new QStackedWidget;
    criteria_->setObjectName(QStringLiteral("RzPageControl1"));
    // page3_ reuses TCritPage1 with the flag true. The stack indexes follow this add order: 0
    // page1, 1 page2, 2 page3.
    page1_ = new TCritPage1(state_, *router_, false);
    page2_ = new TCritPage2(state_, *router_);
    page3_ = new TCritPage1(state_, *router_, true);
    criteria_->addWidget(page1_);
    criteria_->addWidget(page2_);
    criteria_->addWidget(page3_);
    // The criteria pages use 90% of the inherited point size; for example, 10 pt becomes 9 pt.
    QFont small = criteria_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    criteria_->setFont(small);
    results_ = new TResultLists;
    source_ = new TSourceArea(state_);

    right_ = new QSplitter(Qt::Vertical);
    right_->addWidget(results_);
    right_->addWidget(source_);
    // With stretch 1:3, most extra space goes to the source area and to the right side. The
    // setSizes calls below set the starting split: 370 beside 870, which matches the 1240 width,
    // and 200 over 420.
    right_->setStretchFactor(0, 1);
    right_->setStretchFactor(1, 3);
    work_ = new QSplitter(Qt::Horizontal);
    work_->addWidget(criteria_);
    work_->addWidget(right_);
    work_->setStretchFactor(0, 1);
    work_->setStretchFactor(1, 3);
    work_->setSizes({370, 870});
    right_->setSizes({200, 420});

    auto* bands = new QSplitter(Qt::Vertical, central);
    bands->setObjectName(QStringLiteral("Bands"));
    bands->addWidget(tools_);
    bands->addWidget(work_);
    bands->setStretchFactor(1, 1);
    // The tool panel cannot be dragged shut, and the work area takes all extra height.
    bands->setCollapsible(0, false);
    v->addWidget(bands, 1);
    setCentralWidget(central);

    status_ = new TStatusBarP(this);
    setStatusBar(status_);

    // HomeName is never shown; start-up fills it and selects in it through FillHomeBox and
    // SelectHome.
    homeName_ = new QComboBox(this);
    homeName_->setObjectName(QStringLiteral("HomeName"));
    homeName_->setVisible(false);

    // The search runs in this thread and lets events through after every item: the
    // timer keeps panel 4 moving also while a walk meets nothing to analyse.
    runClock_ = new QTimer(this);
    runClock_->setInterval(250);
    connect(runClock_, &QTimer::timeout, this, [this] {
        // The elapsed time is redrawn only while IdleFlag is clear, so a timer left running while
        // idle draws nothing.
        if (!state_.IdleFlag)
            ShowElapsed(state_);
    });

    // The writers are parented to the window, so Qt deletes them with it. The destructor clears
    // their copies in AppState before that happens.
    listWriter1_ = new TCmpParsG(this);
    listWriter2_ = new TCmpParsG(this);
    logWriter_ = new TCmpParsG(this);
    ChainTabStops();
    // The focus ring is created after the tab chain and every band exists.
    focusRing_ = new mw::TFocusRing(this);
}

void TForm1::ChainTabStops() {
    // Down the window as it is read: the tool panel, the criteria page, the hit list,
    // the source page or log, and About last before Tab comes round again.
    std::vector<QWidget*> stops = tools_->TabStops();
    for (TCritPageBase* page : {static_cast<TCritPageBase*>(page1_), static_cast<TCritPageBase*>(page2_),
                                static_cast<TCritPageBase*>(page3_)}) {
        const std::vector<QWidget*> more = page->TabStops();
        stops.insert(stops.end(), more.begin(), more.end());
    }
    // All three result lists and all three source pages enter the chain, whatever type is shown.
    for (int t = 0; t < 3; ++t)
        stops.push_back(results_->List(t));
    for (int p = 0; p < 3; ++p) {
        const std::vector<QWidget*> more = source_->Page(p)->TabStops();
        stops.insert(stops.end(), more.begin(), more.end());
    }
    stops.push_back(source_->Log());
    stops.push_back(banner_->AboutButton());
    mw::ChainTabOrder(stops);
}

void TForm1::Wire() {
    connect(banner_, &TBanner::aboutClicked, this, [this] { RzBitBtn1Click(); });
    // The About button's events also pass through the tool panel's event filter.
    banner_->AboutButton()->installEventFilter(tools_);  // BtnSearchMouseDown
    connect(tools_, &TToolPanel::searchClicked, this, [this] { BtnSearchClick(); });
    connect(tools_, &TToolPanel::searchSplClicked, this, [this] { BtnSearchSplClick(); });
    connect(tools_, &TToolPanel::stopClicked, this, [this] { RzBtnStopClick(); });
    connect(tools_, &TToolPanel::connectClicked, this, [this] { StartRBtnClick(); });
    connect(tools_, &TToolPanel::helpClicked, this, [this] { HelpBtnClick(); });
    // ConTpCltClick answers whether the other mode is now on. The two buttons are set opposite
    // each other, so exactly one of them is checked.
    connect(tools_, &TToolPanel::clientClicked, this, [this](bool down) {
        GuardHandler(state_, "ConTpCltClick", [&] {
            const bool other = connector_->ConTpCltClick(down);
            tools_->DirectButton()->setChecked(other);
            tools_->ClientButton()->setChecked(!other);
        });
    });
    connect(tools_, &TToolPanel::directClicked, this, [this](bool down) {
        GuardHandler(state_, "ConTpDirClick", [&] {
            const bool other = connector_->ConTpDirClick(down);
            tools_->ClientButton()->setChecked(other);
            tools_->DirectButton()->setChecked(!other);
        });
    });
    connect(tools_->TypeBox(), &QComboBox::currentIndexChanged, this, [this](int i) { Srch_TipChange(i); });
    // The toggle's object name is matched against the ToggleOptions keys. The matching state
    // member is replaced by what Wr_YN3 returns for the ini path, the button and the old value.
    router_->flipText1 = [this](QToolButton* b) {
        const std::string name = S(b->objectName());
        for (const auto& t : ToggleOptions())
            if (name == t.key)
                state_.*t.member = Wr_YN3(state_.InstanceIniPath, b, state_.*t.member);
    };
    // A click on a line of a result list opens that hit in the type's source page.
    for (int t : {0, 1}) {
        // Only types 0 and 1 get a click handler. Each wiring reads its table, texts and options
        // through lambdas, so it sees their values at click time.
        THitListClick::Wiring w;
        w.searchType = t;
        w.list = results_->List(t);
        w.page = source_->Page(t);
        w.table = [this, t] { return tables_[t].get(); };
        w.typedTexts = [this, t] {
            SearchTexts x;
            // Type 0 reads the P1 boxes and type 1 the P2 boxes; both share SrhTxt_T3.
            x.text1 = hosts_->ControlText(t == 0 ? "SrhTxt_P1T1" : "SrhTxt_P2T1");
            x.text2 = hosts_->ControlText(t == 0 ? "SrhTxt_P1T2" : "SrhTxt_P2T2");
            x.text3 = hosts_->ControlText("SrhTxt_T3");
            return x;
        };
        w.wholeWord = [this, t] { return t == 0 ? state_.OptWhole_P1T1 : state_.OptWhole_P2T1; };
        w.caseSensitive = [this, t] { return t == 0 ? state_.OptCase_P1T1 : state_.OptCase_P2T1; };
        w.showSourcePage = [this, t] { source_->setCurrentIndex(t); };
        w.showLogPage = [this] { source_->ShowLog(); };
        // The handler is parented to the window and deleted with it; no pointer to it is kept.
        new THitListClick(state_, std::move(w), this);  // owned by the window
    }
}

void TForm1::SetSearchPasses(SearchPasses* passes) {
    // A null passes pointer falls back to the landed passes. The dispatcher is rebuilt so the
    // later searches use the new passes.
    dispatcher_ = std::make_unique<SearchDispatcher>(state_, *hosts_, passes ? *passes : *landed_);
}

CriteriaBoxes TForm1::ReadCriteriaBoxes() {
    // Eight box texts are read through ControlText. ShowLikeKind sets a named combo's index
    // without firing its change signal, and ShowPressed checks a named tool button. An unknown
    // name does nothing in either.
    CriteriaBoxes b;
    auto text = [this](const char* name) { return hosts_->ControlText(name); };
    b.SrhTxt_P1T1 = text("SrhTxt_P1T1");
    b.SrhTxt_P1T2 = text("SrhTxt_P1T2");
    b.SrhTxt_P2T1 = text("SrhTxt_P2T1");
    b.SrhTxt_P2T2 = text("SrhTxt_P2T2");
    b.SrhTxt_T3 = text("SrhTxt_T3");
    b.SchL_P1 = text("SchL_P1");
    b.ObjNm_P1 = text("ObjNm_P1");
    b.ObjNm_P2 = text("ObjNm_P2");
    b.ShowLikeKind = [this](const std::string& box, int kind) {
        if (auto* c = findChild<QComboBox*>(Q(box))) {
            const QSignalBlocker block(c);
            c->setCurrentIndex(kind);
        }
    };
    b.ShowPressed = [this](const std::string& button) {
        if (auto* t = findChild<QToolButton*>(Q(button)))
            t->setChecked(true);
    };
    return b;
}

// This uses the same mapping as Hosts::HitTable: 1 is the APEX table and anything else the code
// table.
dbf::Table& TForm1::HitTable(int t) const { return *tables_[t == 1 ? 1 : 0]; }

void TForm1::SetPanP(int t) {
    // LastHitLine is read only for types 0 to 10, and other types pass 0. When PanPagesFor gives
    // no pages, all three stacks stay as they are.
    const auto pages = PanPagesFor(t, t >= 0 && t < 11 ? state_.LastHitLine[t] : 0);
    if (!pages)
        return;
    criteria_->setCurrentIndex(pages->criteria);
    results_->setCurrentIndex(pages->results);
    source_->setCurrentIndex(pages->source);
}

void TForm1::RunBusy(const char* handler, const std::function<void()>& body, bool lockPages) {
    // Pages, type box and mode buttons stay locked while the work runs; the
    // option dialogs refuse to open (IdleFlag is clear).
    QList<QWidget*> locked;
    // Locking happens only when requested and when idle at entry. If the window is already busy,
    // nothing is locked here, so nothing is re-enabled below.
    if (lockPages && state_.IdleFlag) {
        locked = tools_->SearchLocked();
        locked.append(criteria_);
        for (QWidget* w : locked)
            w->setEnabled(false);
    }
    // The cursor is pushed and popped around the body. GuardHandler lets nothing out, so the
    // restore and re-enabling always run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GuardHandler(state_, handler, body);
    QApplication::restoreOverrideCursor();
    for (QWidget* w : locked)
        w->setEnabled(true);
    // A close that closeEvent deferred is replayed once IdleFlag is back. The zero-delay timer
    // lets it run after this handler has returned.
    if (closeRequested_ && state_.IdleFlag)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::RunSearch(const char* handler, const std::function<bool()>& search) {
    RunBusy(
        handler,
        [&] {
            // Ticking stops the clock when the lambda leaves, even when the search throws before
            // GuardHandler logs it.
            struct Ticking {
                QTimer* clock;
                ~Ticking() { clock->stop(); }
            } ticking{runClock_};
            runClock_->start();
            const int t = state_.SearchTypeIdx;
            // Type 1 judges SelP2; every other type judges SelP1.
            Rec_Sel& rec = t == 1 ? state_.SelP2 : state_.SelP1;
            // The guard lives until the lambda ends, so the Apply calls below read this search's
            // marks before the untouched ones are restored.
            const NameVerdicts verdicts(rec);
            const bool ran = search();
            // Only the code type has the schema box SchL_P1; both types judge their object-name
            // box.
            if (t == 0)
                NameVerdicts::Apply(state_, hosts_->HistoryBoxNamed("SchL_P1"), rec.SchemaStatus);
            NameVerdicts::Apply(state_, hosts_->HistoryBoxNamed(t == 1 ? "ObjNm_P2" : "ObjNm_P1"), rec.ObjNmStatus);
            // A search that Stop cut short is reported. A supplementary pass that did not run
            // returns false and is not reported.
            if (ran && state_.StopFlag)
                ReportStopped();
        },
        true);
}

void TForm1::ReportStopped() {
    // The status bar shows the stop even when there is no log.
    ShowRunStopped(state_);
    if (!state_.LogWriter)
        return;
    // Type 1 reports the APEX counts; any other type reports the code counts.
    const bool apex = state_.SearchTypeIdx == 1;
    state_.LogWriter->AddLine(
        MarkupLine()
            .Stamp(TimePrefix(state_.UserFormats))
            .Text(Ink::RedBold, "Search stopped")
            .Text(Ink::BlueItalic, " after ")
            .Text(Ink::Red, FrmTmS(DateTime::Now(), state_.SearchStartTime, state_.UserFormats))
            .Text(Ink::BlueItalic, ": found ")
            .Text(Ink::Red, std::to_string(apex ? state_.FoundCount2 : state_.FoundCount1))
            .Text(Ink::BlueItalic, ", analysed ")
            .Text(Ink::Red, std::to_string(apex ? state_.AnalyzedCount2 : state_.AnalyzedCount1)));
}

void TForm1::BtnSearchClick() {
    // Clicks while a search runs are dropped. The plain search always counts as having run.
    if (!state_.IdleFlag)
        return;
    RunSearch("BtnSearchClick", [this] {
        dispatcher_->BtnSearchClick();
        return true;
    });
}

void TForm1::BtnSearchSplClick() {
    if (!state_.IdleFlag)
        return;
    // A pass that does not run (no list to go through, no pass left, its text refused)
    // leaves the status bar and the counts as they were.
    const bool apex = state_.SearchTypeIdx == 1;
    // pass is a reference, so it reads the counter after the dispatcher has run.
    const int& pass = apex ? state_.SuplPass2 : state_.SuplPass1;
    int& found = apex ? state_.FoundCount2 : state_.FoundCount1;
    const int passBefore = pass;
    const int foundBefore = found;
    const PanelsShown panels = SavePanels(state_);
    RunSearch("BtnSearchSplClick", [&] {
        dispatcher_->BtnSearchSplClick();
        // The pass ran only when the counter rose by one and was below the limit before. For
        // example, passBefore 1 and pass 2 means it ran, as long as 1 is below the limit. A pass
        // still at 1 means the panels and the found count are put back.
        const bool ran = pass == passBefore + 1 && passBefore < kMaxSupplementaryPasses;
        if (!ran) {
            RestorePanels(state_, panels);
            found = foundBefore;
        }
        return ran;
    });
}

// Unlike the other handlers, Stop has no IdleFlag test, so it acts while a search is running.
void TForm1::RzBtnStopClick() { ::RzBtnStopClick(state_); }

void TForm1::StartRBtnClick() {
    if (!state_.IdleFlag)
        return;
    // Connecting runs with the pages locked and the wait cursor shown, like a search.
    RunBusy(
        "StartRBtnClick", [this] { connector_->StartRBtnClick(); }, true);
}

void TForm1::HelpBtnClick() {
    GuardHandler(state_, "HelpBtnClick", [&] {
#ifdef _WIN32
        // On Windows the help is the compiled help file; on other platforms it is the HTML page.
        // Both come from the program folder.
        const QString path = Q(state_.ProgramDir + "Lorvane.chm");
#else
        const QString path = Q(state_.ProgramDir + "Lorvane.html");
#endif
        // A desktop without a viewer for the page shows nothing, so the log says it.
        const bool opened =
            openHelp ? openHelp(path) : QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        if (!opened && state_.LogWriter)
            state_.LogWriter->AddLine(MarkupLine()
                                          .Stamp(TimeOfDayText(state_.UserFormats), MarkupLine::Gap::After)
                                          .Text(Ink::RedBold, "Help could not be opened:")
                                          .Text(" ")
                                          .Value(Ink::Red, S(path)));
    });
}

void TForm1::RzBitBtn1Click() {
    GuardHandler(state_, "RzBitBtn1Click", [&] { OpenAbout(state_, this); });
}

void TForm1::OpenOptionDialog(OptionDialog which) {
    // Options do not change under a running search.
    if (!state_.IdleFlag || which == OptionDialog::None)
        return;
    // Failures are logged under the name MouseDown. A test's openOptions replaces both dialogs;
    // otherwise Code opens OptM and any other kind opens OptM2.
    GuardHandler(state_, "MouseDown", [&] {
        if (openOptions)
            openOptions(which);
        else if (which == OptionDialog::Code)
            OpenOptM(state_, this);
        else
            OpenOptM2(state_, this);
    });
}

void TForm1::Srch_TipChange(int index) {
    // Before StartupDone is set, a change passes whatever IdleFlag says.
    if (!state_.IdleFlag && state_.StartupDone)
        return;  // the box is locked while a search runs
    GuardHandler(state_, "Srch_TipChange",
                 [&] { ::Srch_TipChange(state_, *hosts_, index, tools_->TypeBox()->count()); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Only a busy window after start-up defers the close; a close during start-up or while idle
    // goes through at once.
    if (!state_.IdleFlag && state_.StartupDone) {
        // Stop the running work; the window closes once it has unwound.
        state_.StopFlag = true;
        closeRequested_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
