#include "viewer/select/HitListClick.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "core/settings/History.h"
#include "core/state/AppState.h"
#include "viewer/views/SourcePage.h"
#include "viewer/views/SourcePageReportView.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

// Commits the find box to its history without moving the focus.
void Commit(AppState& state, TFindCombo* box) {
    const std::string prev = state.FocusJumpFlag;
    state.FocusJumpFlag.assign(1, 'N');
    SvLstCmBox(state, box);
    state.FocusJumpFlag = prev;
}

}  // namespace

THitListClick::THitListClick(AppState& state, Wiring wiring, QObject* parent)
    : QObject(parent), state_(state), w_(std::move(wiring)) {
    w_.list->setReadOnly(true);
    w_.list->setLineWrapMode(QTextEdit::NoWrap);
    w_.list->setContextMenuPolicy(Qt::NoContextMenu);
    w_.list->viewport()->installEventFilter(this);
    Rec_Sel& rec = w_.searchType == 0 ? state_.SelP1 : state_.SelP2;
    const bool code = w_.searchType == 0;
    w_.page->SetObjectNameSource([&rec, code] { return code ? rec.FullName : rec.OBJNAME; });
}

bool THitListClick::eventFilter(QObject* watched, QEvent* event) {
    if (watched == w_.list->viewport() && event->type() == QEvent::MouseButtonPress) {
        try {
            MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        } catch (const std::exception& e) {
            if (state_.LogWriter)
                state_.LogWriter->AddLine("<^R>Error:^> " + std::string(e.what()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void THitListClick::MouseDown(const QPoint& viewportPos) {
    if (!state_.IdleFlag)
        return;
    ClickLine(w_.list->cursorForPosition(viewportPos).blockNumber());
}

void THitListClick::CLineF(QTextEdit* list, int line, std::uint32_t colour) {
    const QTextBlock block = list->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setBackground(SynGR001Adapter::ToQColor(colour));
    c.mergeCharFormat(f);
    QTextCursor end = list->textCursor();
    end.movePosition(QTextCursor::End);
    list->setTextCursor(end);
}

void THitListClick::ClickLine(int line) {
    const bool code = w_.searchType == 0;
    const int listCount = code ? state_.ListCount1 : state_.ListCount2;
    const ListClick action = ListClickAction(state_.IdleFlag, line, listCount, state_.MaxListRows);
    if (action == ListClick::Ignore)
        return;
    int& prev = code ? state_.PrevHitLine1 : state_.PrevHitLine2;
    if (prev >= 0)
        CLineF(w_.list, prev, kFormerLine);
    if (action == ListClick::ShowHit) {
        ShowHit(line);
    } else {
        if (w_.showLogPage)
            w_.showLogPage();
        CLineF(w_.list, 0, kSelectedLine);
    }
    prev = line;
    const int type = state_.SearchTypeIdx;
    if (type >= 0 && type < static_cast<int>(std::size(state_.LastHitLine)))
        state_.LastHitLine[type] = line;
}

void THitListClick::ShowHit(int line) {
    const bool code = w_.searchType == 0;
    Rec_Sel& rec = code ? state_.SelP1 : state_.SelP2;
    rec.NRRND = line;
    if (w_.wholeWord)
        w_.page->WholeWordButton()->setChecked(w_.wholeWord());
    if (w_.caseSensitive)
        w_.page->CaseButton()->setChecked(w_.caseSensitive());
    CLineF(w_.list, line, kSelectedLine);

    SourcePageReportView view(*w_.page);
    dbf::Table* table = w_.table ? w_.table() : nullptr;
    const bool read = table && (code ? GetDinLst(rec, *table, state_.LongValueList) : GetDinLstApex(rec, *table));
    MemoLines shown;
    if (!read) {
        // Nothing of the previous hit may stay under the new selection.
        shown = {HitNotReadNotice(line)};
        view.SetReportLines(shown);
    } else {
        SetViewerColours(w_.page->Syn());
        if (code) {
            CompMemoOb_1(state_, rec, shown);
            view.SetReportLines(shown);
        } else {
            CompMemoOb_2(state_, rec, view, shown);
        }
        SetFindTexts(w_.page->View()->Text());
    }

    if (w_.showSourcePage)
        w_.showSourcePage();
    w_.page->PreviousButton()->setEnabled(false);
    if (read)
        w_.page->FindInMemo(false);
    w_.page->View()->setFocus();
}

void THitListClick::SetFindTexts(const std::string& shownText) {
    const bool code = w_.searchType == 0;
    const Rec_Sel& rec = code ? state_.SelP1 : state_.SelP2;
    const SearchTexts typed = w_.typedTexts ? w_.typedTexts() : SearchTexts{};
    const FindPlan plan = PlanFindTexts(rec, state_, typed, code ? state_.SuplPass1 : state_.SuplPass2, !code);
    TFindCombo* box = w_.page->FindBox();
    for (const std::string& text : plan.texts) {
        box->SetText(text);
        Commit(state_, box);
    }
    if (const auto match = FirstMatch(*state_.SearchRegex, plan, shownText)) {
        box->SetText(*match);
        Commit(state_, box);
    }
}
