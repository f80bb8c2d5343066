#include "viewer/select/HitListClick.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "core/lines/MarkupLine.h"
#include "core/settings/History.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"
#include "viewer/find/FindInText.h"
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
    // A style sheet, not a palette: the window's style sheet would override a palette.
    w_.list->setStyleSheet(
        QStringLiteral("QTextEdit { background-color: %1; }").arg(SynGR001Adapter::ToQColor(kListBackground).name()));
    viewport_ = w_.list->viewport();
    viewport_->installEventFilter(this);
    // The list's destroyed() comes while its parts are already gone.
    connect(w_.list, &QObject::destroyed, this, &THitListClick::Detach);
    connect(viewport_, &QObject::destroyed, this, &THitListClick::Detach);
    Rec_Sel& rec = w_.searchType == 0 ? state_.SelP1 : state_.SelP2;
    const bool code = w_.searchType == 0;
    w_.page->SetObjectNameSource([&rec, code] { return code ? rec.FullName : rec.OBJNAME; });
}

THitListClick::~THitListClick() {
    if (viewport_)
        viewport_->removeEventFilter(this);
}

void THitListClick::Detach() {
    if (viewport_)
        viewport_->removeEventFilter(this);
    viewport_ = nullptr;
    w_.list = nullptr;
}

bool THitListClick::eventFilter(QObject* watched, QEvent* event) {
    if (w_.list && viewport_ && watched == viewport_.data() && event->type() == QEvent::MouseButtonPress) {
        try {
            MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
        } catch (const std::exception& e) {
            if (state_.LogWriter)
                state_.LogWriter->AddLine(MarkupLine().Text(Ink::RedBold, "Error:").Text(" ").Value(e.what()));
        }
    }
    return QObject::eventFilter(watched, event);
}

void THitListClick::MouseDown(const QPoint& viewportPos) {
    if (!state_.IdleFlag || !w_.list)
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
    // A cursor of the document, not the list's own: moving that one would scroll the list.
    c.mergeCharFormat(f);
}

void THitListClick::UnmarkLine(QTextEdit* list, int line) {
    const QTextBlock block = list->document()->findBlockByNumber(line);
    if (!block.isValid())
        return;
    // The pieces first: changing a format merges the block's fragments under the iterator.
    std::vector<std::pair<int, int>> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush))
            pieces.emplace_back(it.fragment().position(), it.fragment().length());
    for (const auto& [start, length] : pieces) {
        QTextCursor c(list->document());
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();  // of the piece's last character: the piece's own
        f.clearBackground();
        c.setCharFormat(f);
    }
}

void THitListClick::ClickLine(int line) {
    if (!w_.list)
        return;
    const bool code = w_.searchType == 0;
    const int listCount = code ? state_.ListCount1 : state_.ListCount2;
    const ListClick action = ListClickAction(state_.IdleFlag, line, listCount, state_.MaxListRows);
    if (action == ListClick::Ignore)
        return;
    int& prev = code ? state_.PrevHitLine1 : state_.PrevHitLine2;
    if (prev >= 0)
        UnmarkLine(w_.list, prev);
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
    std::size_t hitStart = 0;  // where the find starts: the hit's own line when a match lies there
    if (!read) {
        // Nothing of the previous hit may stay under the new selection.
        shown = {HitNotReadNotice(line)};
        view.SetReportLines(shown);
    } else {
        SetViewerColours(w_.page->Syn());
        int hitLine = 0;
        if (code) {
            LineParts parts;
            hitLine = files_.CompMemo(state_, rec, shown, &parts);
            w_.page->ShowLines(shown, parts);
        } else {
            CompMemoOb_2(state_, rec, view, shown);
            hitLine = HitLineOfShown(rec, true, shown);
        }
        hitStart = SetFindTexts(w_.page->View()->Text(), hitLine);
        files_.Keep(shown);
    }

    if (w_.showSourcePage)
        w_.showSourcePage();
    w_.page->PreviousButton()->setEnabled(false);
    if (read)
        FindFrom(hitStart);
    w_.page->View()->setFocus();
}

void THitListClick::FindFrom(std::size_t byteOffset) {
    TSynMemo* view = w_.page->View();
    QAbstractButton* fromBeginning = w_.page->FromBeginningButton();
    const bool wasDown = fromBeginning->isChecked();
    const std::string text = view->Text();
    if (byteOffset > 0) {
        // The page's own find (its case and whole-word buttons) may not meet the match
        // there: then the find starts at the top, as for any other hit.
        FindOptions options;
        options.matchCase = w_.page->CaseButton()->isChecked();
        options.wholeWord = w_.page->WholeWordButton()->isChecked();
        const std::string pattern = S(w_.page->FindBox()->currentText());
        if (!FindInText(text, pattern, options, byteOffset, byteOffset).found)
            byteOffset = 0;
    }
    if (byteOffset > 0) {
        QTextCursor c = view->textCursor();
        c.setPosition(static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(byteOffset)).size()));
        view->setTextCursor(c);
        fromBeginning->setChecked(false);  // this one find starts at the hit
    }
    w_.page->FindInMemo(false);
    fromBeginning->setChecked(wasDown);
}

std::size_t THitListClick::SetFindTexts(const std::string& shownText, int hitLine) {
    const bool code = w_.searchType == 0;
    const Rec_Sel& rec = code ? state_.SelP1 : state_.SelP2;
    const SearchTexts typed = w_.typedTexts ? w_.typedTexts() : SearchTexts{};
    const FindPlan plan = PlanFindTexts(rec, state_, typed, code ? state_.SuplPass1 : state_.SuplPass2, !code);
    TFindCombo* box = w_.page->FindBox();
    for (const std::string& text : plan.texts) {
        box->SetText(text);
        Commit(state_, box);
    }
    // The match at or after the hit's line first: one before it may lie where the
    // search refused it (inside a comment, say).
    std::size_t start = LineStartOffset(shownText, hitLine);
    auto match = start > 0 ? FirstMatch(*state_.SearchRegex, plan, shownText.substr(start)) : std::nullopt;
    if (!match) {
        start = 0;
        match = FirstMatch(*state_.SearchRegex, plan, shownText);
    }
    if (match) {
        box->SetText(*match);
        Commit(state_, box);
    }
    return start;
}
