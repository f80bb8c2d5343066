// Tested by tests/window/window_ui_test.cpp
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

#include "search/dispatch/PageRules.h"

struct AppState;
struct Rec_Prj;
class QComboBox;
class QSplitter;
class QStackedWidget;
class QTimer;
class SearchDispatcher;
class SearchPasses;
struct CriteriaBoxes;
class TBanner;
class TCmpParsG;
class TCritPage1;
class TCritPage2;
class TResultLists;
class TSourceArea;
class TStatusBarP;
class TToolPanel;
class Connector;
class QtEventPump;
namespace dbf {
class Table;
}
namespace mw {
class PressRouter;
}

// The main window. It builds the bands, runs start-up and wires each control to
// the logic; the handlers only guard, call and report.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs its start-up (FormCreate).
    explicit TForm1(AppState& state, QWidget* parent = nullptr);
    ~TForm1() override;

    // The passes of a search; until they are bound, searches are refused with a log line.
    void SetSearchPasses(SearchPasses* passes);
    // The start-up steps that failed (logged as well).
    const std::vector<std::string>& StartupFailures() const { return startupFailures_; }

    // The hit tables the window owns: 0 LSTBL1 (code hits), 1 LSTBL2 (APEX hits).
    dbf::Table& HitTable(int searchType) const;

    TToolPanel* ToolPanel() const { return tools_; }
    TCritPage1* CritPage1() const { return page1_; }
    TCritPage2* CritPage2() const { return page2_; }
    TResultLists* ResultLists() const { return results_; }
    TSourceArea* SourceArea() const { return source_; }
    TStatusBarP* StatusBarP() const { return status_; }
    QStackedWidget* CriteriaPages() const { return criteria_; }
    // The ring that shows where the keyboard focus is.
    QWidget* FocusRing() const { return focusRing_; }
    Connector& Connect() const { return *connector_; }

    // SetPanP: the pages of a search type.
    void SetPanP(int searchType);

    // The handlers of the tool panel.
    void BtnSearchClick();
    void BtnSearchSplClick();
    void RzBtnStopClick();
    void StartRBtnClick();
    void HelpBtnClick();
    void RzBitBtn1Click();
    void Srch_TipChange(int index);
    void OpenOptionDialog(OptionDialog which);

    // Replaceable for tests: opening the help file (false: it did not open), and the
    // option dialogs.
    std::function<bool(const QString& path)> openHelp;
    std::function<void(OptionDialog)> openOptions;
    // Replaceable for tests: the connect dialogs (each fills the connection record).
    std::function<void(Rec_Prj&)> directDialog;
    std::function<void(Rec_Prj&)> clientDialog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class Hosts;
    void Build();
    void ChainTabStops();
    CriteriaBoxes ReadCriteriaBoxes();
    void Wire();
    // Runs a search or connect handler: wait cursor, pages locked, one catch boundary,
    // and the deferred close when the window was closed meanwhile.
    void RunBusy(const char* handler, const std::function<void()>& body, bool lockPages);
    // Runs a search or supplementary pass under RunBusy with the elapsed time ticking;
    // when it ran (true) and Stop ended it, it is shown and logged as stopped.
    void RunSearch(const char* handler, const std::function<bool()>& search);
    void ReportStopped();

    AppState& state_;
    std::unique_ptr<Hosts> hosts_;
    std::unique_ptr<QtEventPump> pump_;
    std::unique_ptr<Connector> connector_;
    std::unique_ptr<SearchPasses> landed_;
    std::unique_ptr<SearchDispatcher> dispatcher_;
    std::unique_ptr<dbf::Table> tables_[2];
    TCmpParsG* listWriter1_ = nullptr;
    TCmpParsG* listWriter2_ = nullptr;
    TCmpParsG* logWriter_ = nullptr;
    mw::PressRouter* router_ = nullptr;
    QPointer<QWidget> focusRing_;
    TBanner* banner_ = nullptr;
    TToolPanel* tools_ = nullptr;
    QStackedWidget* criteria_ = nullptr;
    TCritPage1* page1_ = nullptr;
    TCritPage2* page2_ = nullptr;
    TCritPage1* page3_ = nullptr;
    TResultLists* results_ = nullptr;
    TSourceArea* source_ = nullptr;
    TStatusBarP* status_ = nullptr;
    QComboBox* homeName_ = nullptr;
    QSplitter* work_ = nullptr;
    QSplitter* right_ = nullptr;
    std::vector<std::string> startupFailures_;
    QTimer* runClock_ = nullptr;
    bool closeRequested_ = false;
    int hintPause_ = 10000;
};
