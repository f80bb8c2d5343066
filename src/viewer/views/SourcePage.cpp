/*
 * Builds one source-viewing page: a find bar of a history combo box and five buttons, set above a
 * highlighted text view and a notice for lines shown only in part. The three SourcePageNames sets
 * give each page its object names, and the two pages with a popup menu also keep their find text
 * across PageShown calls. Buttons and view keys go through target_ to the find methods, which
 * convert the reachable part of the view to UTF-8, search it with FindInText and map the byte
 * offsets back to UTF-16 cursor positions. ShowLines joins the lines, cuts the overlong ones with
 * marks and hands the text to highlighter and view together, while FindBoxChange keeps the find
 * word in the highlighter's SuplInd05 list.
 */
#include "viewer/views/SourcePage.h"

#include "platform/text/Unicode.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/run/RunControl.h"
#include "core/settings/History.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"
#include "core/util/TextUtil.h"
#include "viewer/find/FindInText.h"
#include "viewer/views/SynGR001Adapter.h"
#include "viewer/views/TSynMemo.h"

namespace {

// Commits a history box; the caller decides where the focus goes.
void CommitWithoutJump(AppState& state, HistoryBox* box) {
    // FocusJumpFlag is "N" while the box commits. Before StartupDone the previous value comes
    // back; after it, the "N" stays.
    const std::string prev = state.FocusJumpFlag;
    state.FocusJumpFlag.assign(1, 'N');
    SvLstCmBox(state, box);
    if (!state.StartupDone)
        state.FocusJumpFlag = prev;
}

// UTF-8 length of the first `units` UTF-16 units of s.
std::size_t BytesBefore(QStringView s, int units) {
    std::size_t bytes = 0;
    // Each unit is counted as UTF-8 encodes it: 1 byte below 0x80, 2 below 0x800, 4 for a
    // surrogate pair taking two units, 3 otherwise. For "aé€" and 3 units that is 1 + 2 + 3 = 6.
    // units beyond the string are clamped to its size, and a high surrogate whose partner lies
    // past the counted units counts 3.
    const int n = std::min(units, static_cast<int>(s.size()));
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

// UTF-16 length of the first `bytes` bytes of the UTF-8 text s.
int UnitsBefore(std::string_view s, std::size_t bytes) {
    int units = 0;
    // Sums utf8::Utf16Width over each of the first `bytes` bytes; a count beyond s stops at its
    // end.
    for (std::size_t i = 0; i < bytes && i < s.size(); ++i)
        units += utf8::Utf16Width(static_cast<unsigned char>(s[i]));
    return units;
}

// toggle makes the button checkable; FindInMemo and the find methods read the checked state of the
// three toggles.
QToolButton* MakeButton(const QString& name, const QString& caption, const QString& hint, bool toggle) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setCheckable(toggle);
    b->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where it is
    return b;
}

struct MenuItemDef {
    const char* caption;
    QKeySequence shortcut;
};

}  // namespace

// ---------------------------------------------------------------- names

namespace {

// Page, find box, Next, Previous, From beginning, Whole word, Case, view, highlighter.
using ControlNames = std::array<const char*, 9>;
using MenuNames = std::array<const char*, 11>;

SourcePageNames MakeNames(const ControlNames& c, const char* menu, const char* style, const MenuNames& items) {
    SourcePageNames n;
    // The pointer order matches ControlNames, so the nine control names fill these fields one to
    // one.
    QString* fields[9] = {&n.page,      &n.findBox,       &n.next, &n.previous,   &n.fromBeginning,
                          &n.wholeWord, &n.caseSensitive, &n.view, &n.highlighter};
    for (std::size_t i = 0; i < c.size(); ++i)
        *fields[i] = QString::fromUtf8(c[i]);
    n.menu = QString::fromUtf8(menu);
    n.menuStyle = QString::fromUtf8(style);
    for (std::size_t i = 0; i < items.size(); ++i)
        n.menuItems[i] = QString::fromUtf8(items[i]);
    n.keepsFindText = menu[0] != '\0';  // the two pages with menus keep their find texts
    return n;
}

}  // namespace

// Pages 1 and 2 differ in names and in menu style: the lowered style gives menu items an inset
// border, the raised one an outset border.
SourcePageNames SourcePageNames::Page1() {
    return MakeNames({"TabSh3_01", "cbSearchText_1", "tbtnSearchReplace_1", "ToolButton_1", "CautLaInceput",
                      "IndWholeWord", "IndCaseSensi", "SynMemo1", "SynGR001Syn1"},
                     "RxPopupMenu1", "msBtnLowered",
                     {"CopySelectedSourcetoClipboard1", "CopySelectedSourcetoClipboard2", "SelectAll1", "Find1",
                      "FindfromBeginning1", "FindNext1", "FindPrevious1", "FindSelectedfrombeginning1",
                      "FindNextSelectedText1", "FindPreviousSelection1", "CopyObjectNameToClipboard1"});
}

SourcePageNames SourcePageNames::Page2() {
    return MakeNames({"TabSh3_02", "cbSearchText_2", "tbtnSearchReplace_2", "ToolButton_2", "CautLaInceput2",
                      "IndWholeWord2", "IndCaseSens2", "SynMemo2", "SynGR002Syn1"},
                     "RxPopupMenu2", "msBtnRaised",
                     {"CopySelectedSourcetoClipboard3", "CopytoClipboard1", "SelectAll2", "Find2", "FindfromBeginning2",
                      "FindNext2", "FindPrevious2", "FindSelectedTextfromBeginning1", "FindNextSelectedText2",
                      "FindPreviousSelectedText1", "CopyObjectNameToClipboard2"});
}

SourcePageNames SourcePageNames::Page3() {
    // The third page has no menu: its empty menu name leaves the menu unbuilt and keepsFindText
    // false.
    return MakeNames({"TabSh3_03", "cbSearchText_3", "RzBitBtn5", "RzBitBtn6", "fcImageBtn8", "fcImageBtn9",
                      "fcImageBtn10", "SynMemo3", "SynGR003Syn1"},
                     "", "", {"", "", "", "", "", "", "", "", "", "", ""});
}

// ---------------------------------------------------------------- find box

TFindCombo::TFindCombo(AppState& state, const QString& name, QWidget* parent)
    : THistCombo(state, name, parent), state_(state) {
    setToolTip(QStringLiteral("Search string (you can enter a new \nstring or to choose from the list)"));
    // The filter sees keys in the line edit before the edit handles them, so Return typed there
    // also exits to the view.
    if (lineEdit())
        lineEdit()->installEventFilter(this);
}

void TFindCombo::ExitToView() {
    // leaving_ marks the commit and the focus move as done here, so the focus-out that follows
    // neither commits again nor redirects the focus.
    leaving_ = true;
    CommitWithoutJump(state_, this);
    if (exitTarget_)
        exitTarget_->setFocus(Qt::OtherFocusReason);
    leaving_ = false;
}

// With leaving_ set, THistCombo's own focus-out handling is skipped and only the plain combo box's
// handling runs.
void TFindCombo::focusOutEvent(QFocusEvent* event) {
    if (leaving_ || event->reason() == Qt::PopupFocusReason) {
        // Already committed by the exit rule, or focus only went to the box's own list.
        if (leaving_)
            QComboBox::focusOutEvent(event);
        else
            THistCombo::focusOutEvent(event);
        return;
    }
    // Tab goes on to the view; Shift+Tab goes back where it leads, or it could never
    // get past the box.
    const bool byTab = event->reason() == Qt::TabFocusReason;
    // While the base class commits, FocusJumpFlag is forced to "N"; before startup ends it is put
    // back, as in CommitWithoutJump.
    const std::string prev = state_.FocusJumpFlag;
    state_.FocusJumpFlag.assign(1, 'N');  // the view, not ButtonF, is where a Tab goes
    THistCombo::focusOutEvent(event);
    if (!state_.StartupDone)
        state_.FocusJumpFlag = prev;
    // Only a Tab moves on to the exit target; any other reason, such as a mouse click, keeps the
    // focus where it went.
    if (byTab && exitTarget_)
        exitTarget_->setFocus(Qt::TabFocusReason);
}

void TFindCombo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is accepted so it goes no further than the box.
        event->accept();
        ExitToView();
        return;
    }
    THistCombo::keyPressEvent(event);
}

bool TFindCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ExitToView();
            // Returning true swallows the key, so the line edit does not handle it as well.
            return true;
        }
    }
    return THistCombo::eventFilter(watched, event);
}

// ---------------------------------------------------------------- page

TSourcePage::TSourcePage(AppState& state, const SourcePageNames& names, QWidget* parent)
    : QWidget(parent), state_(state), names_(names) {
    setObjectName(names.page);

    auto* searchLabel = new QLabel(QStringLiteral("Search"));
    auto* forLabel = new QLabel(QStringLiteral("for:"));
    const QString labelHint = QStringLiteral("Search for string in text of object");
    searchLabel->setToolTip(labelHint);
    forLabel->setToolTip(labelHint);

    findBox_ = new TFindCombo(state, names.findBox);
    findBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    next_ =
        MakeButton(names.next, QStringLiteral("Next"), QStringLiteral("Next search using the current template"), false);
    previous_ = MakeButton(names.previous, QStringLiteral("Previous"),
                           QStringLiteral("Previous search using the current template"), false);
    fromBeginning_ = MakeButton(
        names.fromBeginning, QStringLiteral("Search from Beginning"),
        QStringLiteral("Search from beginning – to search string \nfrom the beginning of text of object."), true);
    wholeWord_ = MakeButton(names.wholeWord, QStringLiteral("Whole word"),
                            QStringLiteral("If checked, then the whole word or phrase will be found.\n"
                                           "It means that before the first symbol of the found text \n"
                                           "and after the last, there is no word character ([a-zA-Z0-9_])"),
                            true);
    case_ = MakeButton(names.caseSensitive, QStringLiteral("Case sensitive"),
                       QStringLiteral("If checked then searching  With Case Sensitivity "), true);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(4);
    bar->addWidget(searchLabel);
    bar->addWidget(forLabel);
    bar->addWidget(findBox_, 1);
    for (QToolButton* b : {next_, previous_, fromBeginning_, wholeWord_, case_})
        bar->addWidget(b);

    view_ = new TSynMemo(names.view);
    cutNotice_ = new QLabel;
    cutNotice_->setObjectName(QStringLiteral("CutNotice"));
    cutNotice_->setStyleSheet(QStringLiteral("QLabel { color: #800000; padding: 1px 4px; }"));
    cutNotice_->setWordWrap(true);
    cutNotice_->hide();
    // Any new text takes the notice away; ShowLines puts it back for its own.
    connect(view_, &QPlainTextEdit::textChanged, cutNotice_, &QWidget::hide);
    // The adapter is attached to the view's document, so it highlights whatever the view shows;
    // SetView hands it the view itself as well.
    highlighter_ = new SynGR001Adapter(view_->document());
    highlighter_->setObjectName(names.highlighter);
    highlighter_->SetView(view_);
    highlighter_->Syn().SetSQLDialect(TSQLDialect::sqlOracle);
    // Return, or a Tab out of the box, sends the focus to the view.
    findBox_->SetExitTarget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(cutNotice_);
    layout->addWidget(view_, 1);
    // Leaving the find box by Tab lands in the view (the exit rule), so the find bar's
    // buttons come after the view, or Tab would never reach them.
    const std::vector<QWidget*> stops = TabStops();
    // Each stop is chained to the next: find box, view, Next, Previous, From beginning, Whole
    // word, Case.
    for (std::size_t i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1], stops[i]);

    // target_ is called without a check, so it has to be set before any button or view key is
    // used.
    connect(next_, &QToolButton::clicked, this, [this] { target_->NextClick(); });
    connect(previous_, &QToolButton::clicked, this, [this] { target_->PreviousClick(); });
    // The three toggles only commit the pending box and return the focus to the view; their
    // checked state is read at the next find.
    for (QToolButton* b : {fromBeginning_, wholeWord_, case_})
        connect(b, &QToolButton::clicked, this, [this] { target_->ToggleClick(); });
    connect(findBox_, &QComboBox::editTextChanged, this, &TSourcePage::FindBoxChange);
    connect(view_, &TSynMemo::findKey, this, [this](ViewKeyAction a) { target_->KeyAction(a); });

    if (!names.menu.isEmpty()) {
        menu_ = new QMenu(this);
        menu_->setObjectName(names.menu);
        menu_->setProperty("menuStyle", names.menuStyle);
        const bool lowered = names.menuStyle == QStringLiteral("msBtnLowered");
        menu_->setStyleSheet(lowered ? QStringLiteral("QMenu::item:selected { border: 1px inset gray; }")
                                     : QStringLiteral("QMenu::item:selected { border: 1px outset gray; }"));
        // Captions and shortcuts are kept in the same order as the eleven names in menuItems and
        // the handlers in run.
        const MenuItemDef defs[11] = {
            {"Copy Selected Source to Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C)},
            {"Copy to Clipboard", {}},
            {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A)},
            {"Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
            {"Find from Beginning", QKeySequence(Qt::CTRL | Qt::Key_F3)},
            {"Find Next", QKeySequence(Qt::Key_F3)},
            {"Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
            {"Find Selected Text from Beginning", {}},
            {"Find Next Selected Text", {}},
            {"Find Previous Selected Text", {}},
            {"Copy Object Name To Clipboard", {}},
        };
        const std::array<std::function<void()>, 11> run = {
            [this] { CopySelected(); },
            [this] { CopyAll(); },
            [this] { SelectAll(); },
            [this] { StartNewFind(); },
            [this] { FindFromBeginning(); },
            [this] { FindNext(); },
            [this] { FindPrevious(); },
            [this] { FindSelected(true, false); },
            [this] { FindSelected(false, false); },
            [this] { FindSelected(false, true); },
            [this] { CopyObjectName(); },
        };
        for (std::size_t i = 0; i < 11; ++i) {
            QAction* a = menu_->addAction(QString::fromUtf8(defs[i].caption));
            a->setObjectName(names.menuItems[i]);
            // The menu belongs to no control: its shortcuts are labels, the view's
            // own keys do the work.
            a->setShortcut(defs[i].shortcut);
            a->setShortcutContext(Qt::WidgetShortcut);
            connect(a, &QAction::triggered, this, run[i]);
            actions_[i] = a;
            // Separators after items 2, 6 and 9 group the menu into copy and select (3), find (4),
            // find selected (3) and copy name (1).
            if (i == 2 || i == 6 || i == 9)
                menu_->addSeparator();
        }
        connect(view_, &TSynMemo::rightButtonPressed, this, &TSourcePage::OpenPopupMenu);
    }
}

TSourcePage::~TSourcePage() = default;

TSynGR001Syn& TSourcePage::Syn() const { return highlighter_->Syn(); }
QAbstractButton* TSourcePage::NextButton() const { return next_; }
QAbstractButton* TSourcePage::PreviousButton() const { return previous_; }
QAbstractButton* TSourcePage::FromBeginningButton() const { return fromBeginning_; }
QAbstractButton* TSourcePage::WholeWordButton() const { return wholeWord_; }
QAbstractButton* TSourcePage::CaseButton() const { return case_; }

std::vector<QWidget*> TSourcePage::TabStops() const {
    return {findBox_, view_, next_, previous_, fromBeginning_, wholeWord_, case_};
}

QAction* TSourcePage::MenuAction(int index) const {
    // An index outside 0..10 gives null.
    return index >= 0 && index < 11 ? actions_[static_cast<std::size_t>(index)] : nullptr;
}

// Status text always goes to the state panel in red; an empty text clears the panel before each
// find.
void TSourcePage::Status(const std::string& text) { SetStatusPanel(state_, PanelState, text, ClrRed); }

// FindInMemo reads this toggle as entireScope, so setting it here changes where the next find
// starts.
void TSourcePage::SetFromBeginning(bool down) { fromBeginning_->setChecked(down); }

void TSourcePage::CommitFindBox() { CommitWithoutJump(state_, findBox_); }

void TSourcePage::FindInMemo(bool backwards) {
    const std::string pattern = findBox_->currentText().toStdString();  // untrimmed
    Status("");
    FindOptions options;
    options.backwards = backwards;
    options.matchCase = case_->isChecked();
    options.entireScope = fromBeginning_->isChecked();
    options.wholeWord = wholeWord_->isChecked();

    QTextCursor cursor = view_->textCursor();
    const int selStart = cursor.selectionStart();
    const int selEnd = cursor.selectionEnd();
    // Only the part the find can reach is made UTF-8: from the selection's line on,
    // or backwards up to the end of its line; the whole text from the beginning. A
    // line starts after a break, so a whole word is judged there as in the whole text.
    int from = 0;
    // characterCount includes the document's final paragraph separator, which is left out here.
    int to = view_->document()->characterCount() - 1;
    // Forward, the range runs from the start of the selection's line to the end of the text;
    // backward, it runs from the start to the end of the line holding the selection's end.
    // Clamping keeps the selection inside the range.
    if (!options.entireScope) {
        const QTextBlock block = view_->document()->findBlock(backwards ? selEnd : selStart);
        if (block.isValid()) {
            if (backwards)
                to = std::clamp(block.position() + block.length() - 1, selEnd, to);
            else
                from = std::clamp(block.position(), 0, selStart);
        }
    }
    const QString text = view_->PlainText(from, to);
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // Selection positions are passed as byte offsets counted from the start of the extracted
    // range.
    const FindOutcome r =
        FindInText(bytes, pattern, options, BytesBefore(text, selStart - from), BytesBefore(text, selEnd - from));
    // The three positions lie close together: one walk to the first, short ones on.
    const std::size_t first = std::min({r.selStart, r.selEnd, r.caret});
    // The byte positions come back relative to `from`; base adds `from` to the units up to the
    // first of them. Example: with `from` at 0 and the text "é!", a byte offset of 2 maps to 1
    // unit.
    const int base = from + UnitsBefore(bytes, first);
    auto units = [&](std::size_t at) { return base + UnitsBefore(bytes.substr(first), at - first); };
    const int start = units(r.selStart);
    const int end = units(r.selEnd);
    const int caret = units(r.caret);
    if (r.found) {
        // The anchor goes to the end away from the caret, so the match is selected with the caret
        // where FindInText put it.
        cursor.setPosition(caret == start ? end : start);
        cursor.setPosition(caret, QTextCursor::KeepAnchor);
        view_->setTextCursor(cursor);
        view_->ensureCursorVisible();
        return;
    }
    // When nothing is found, the page beeps, shows the red status and collapses the selection to
    // the caret FindInText gives back.
    QApplication::beep();
    Status("Text not found");
    cursor.setPosition(caret);
    view_->setTextCursor(cursor);
}

void TSourcePage::NextClick() {
    FindInMemo(false);
    SetFromBeginning(false);
    // Previous is enabled here; PreviousClick leaves the buttons' enabled states as they are.
    previous_->setEnabled(true);
    view_->setFocus(Qt::OtherFocusReason);
}

void TSourcePage::PreviousClick() {
    FindInMemo(true);
    SetFromBeginning(false);
    view_->setFocus(Qt::OtherFocusReason);
}

// Commits whichever box PageShown last made pending, which can be another page's, then returns the
// focus to the view.
void TSourcePage::ToggleClick() {
    CommitWithoutJump(state_, state_.PendingCombo);
    view_->setFocus(Qt::OtherFocusReason);
}

void TSourcePage::KeyAction(ViewKeyAction action) {
    switch (action) {
        case ViewKeyAction::FindBackward: FindPrevious(); break;
        case ViewKeyAction::FindFromBeginning: FindFromBeginning(); break;
        case ViewKeyAction::FindForward: FindNext(); break;
        case ViewKeyAction::StartNewFind: StartNewFind(); break;
        // Consume and None need nothing here.
        case ViewKeyAction::Consume:
        case ViewKeyAction::None: break;
    }
}

void TSourcePage::StartNewFind() {
    // From beginning is checked and the box emptied, so the find that follows a new text covers
    // the whole text.
    SetFromBeginning(true);
    findBox_->setEditText(QString());
    findBox_->setFocus(Qt::OtherFocusReason);
}

void TSourcePage::FindFromBeginning() {
    // The toggle is set for this one find only and cleared right after it.
    SetFromBeginning(true);
    FindInMemo(false);
    SetFromBeginning(false);
}

void TSourcePage::FindNext() {
    // Each find clears From beginning afterwards, so the next one goes on from the current
    // selection.
    FindInMemo(false);
    SetFromBeginning(false);
}

void TSourcePage::FindPrevious() {
    FindInMemo(true);
    SetFromBeginning(false);
}

void TSourcePage::FindSelected(bool fromBeginning, bool backwards) {
    // With fromBeginning false, the toggle keeps whatever state it has for this find.
    if (fromBeginning)
        SetFromBeginning(true);
    findBox_->setEditText(view_->SelectedText());
    // Committing puts the selected text into the box's history before the search runs.
    CommitFindBox();
    FindInMemo(backwards);
    SetFromBeginning(false);
}

// The menu lists Ctrl+C for this, but only as a label; the view's own keys do the work.
void TSourcePage::CopySelected() { QApplication::clipboard()->setText(view_->SelectedText()); }

void TSourcePage::CopyAll() { QApplication::clipboard()->setText(view_->PlainText()); }

// With no objectName_ callback set, the clipboard gets empty text.
void TSourcePage::CopyObjectName() { QApplication::clipboard()->setText(objectName_ ? Q(objectName_()) : QString()); }

void TSourcePage::SelectAll() { view_->selectAll(); }

void TSourcePage::OpenPopupMenu() {
    if (menu_)
        menu_->popup(QCursor::pos());
}

QString TSourcePage::CutMark(std::size_t hiddenChars) {
    // Both marks are ASCII, which is why ShowLines can count LeadMark's bytes as UTF-16 units when
    // it shortens the limit.
    return QStringLiteral("  <<< line cut here: %1 more characters not shown >>>").arg(hiddenChars);
}

QString TSourcePage::LeadMark(std::size_t hiddenChars) {
    return QStringLiteral("<<< line cut here: %1 characters before not shown >>>  ").arg(hiddenChars);
}

void TSourcePage::ShowLines(const std::vector<std::string>& lines, const LineParts& parts) {
    // The lines joined as UTF-8 and converted once: one conversion per line costs
    // more than the rest of the page's work on a long source.
    std::string joined;
    // The reserve estimate caps each line at 4 bytes per allowed unit plus 128 for its mark, adds
    // one byte per line break, and 64 per part for lead marks.
    std::size_t size = lines.size();
    for (const std::string& line : lines)
        size += std::min<std::size_t>(line.size(), 4 * SynGR001Adapter::kMaxLineUnits + 128);
    joined.reserve(size + 64 * parts.size());
    int cut = 0;          // lines shown in part
    bool around = false;  // some from further on
    std::size_t firstLine = 0;
    std::size_t firstChars = 0;
    std::size_t firstFrom = 0;
    std::size_t firstShown = 0;
    auto part = parts.begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += '\n';
        const std::string& line = lines[i];
        // parts must come in ascending line order: the cursor only moves forward, so a part listed
        // after a later line's part is passed over.
        while (part != parts.end() && part->line < i)
            ++part;
        const LinePart* const given = part != parts.end() && part->line == i ? &*part : nullptr;
        // A line of no more bytes than the limit has no more UTF-16 units either.
        if (!given && line.size() <= static_cast<std::size_t>(SynGR001Adapter::kMaxLineUnits)) {
            joined += line;
            continue;
        }
        // A part opens with a lead mark giving how many characters come before it, and the line's
        // limit shrinks by the mark's length.
        const std::size_t before = given ? given->hiddenBefore : 0;
        const std::string lead = before ? LeadMark(before).toStdString() : std::string();  // ASCII
        const int limit = SynGR001Adapter::kMaxLineUnits - static_cast<int>(lead.size());
        // The longest prefix of whole characters within the limit.
        std::size_t bytes = 0;
        int units = 0;
        // A byte of width 0 never stops the loop, so it stays with the byte before it rather than
        // being split off.
        for (; bytes < line.size(); ++bytes) {
            const int w = utf8::Utf16Width(static_cast<unsigned char>(line[bytes]));
            if (w && units + w > limit)
                break;
            units += w;
        }
        joined += lead;
        joined.append(line, 0, bytes);
        // A line without a part that fitted whole after all, with many bytes but few units, needs
        // no mark.
        if (!given && bytes == line.size())
            continue;
        const std::size_t shown = utf8::Length(std::string_view(line).substr(0, bytes));
        // Example: a part hiding 500 characters of a 3000-character line and showing 300 leaves
        // 2200 after, so it gets both marks. The max keeps `after` from going below zero when the
        // recorded length is smaller than what is shown.
        const std::size_t chars =
            given ? std::max(given->chars, before + shown) : shown + utf8::Length(std::string_view(line).substr(bytes));
        const std::size_t after = chars - before - shown;
        if (after > 0)
            joined += CutMark(after).toStdString();
        // A part that covers its whole line counts as not cut.
        if (after == 0 && before == 0)
            continue;
        around = around || before > 0;
        // Only the first cut line is described: its 1-based number, its length, and the character,
        // counted from 1, where its shown part begins.
        if (cut++ == 0) {
            firstLine = i + 1;
            firstChars = chars;
            firstFrom = before + 1;
            firstShown = shown;
        }
    }
    const QString text = QString::fromUtf8(joined.data(), static_cast<qsizetype>(joined.size()));
    // The highlighter holds the whole text only while the view takes it, and is emptied right
    // after.
    highlighter_->SetIncomingText(text);
    // The view is told the line count, which is at least 1 for an empty list.
    view_->SetText(text, static_cast<int>(std::max<std::size_t>(lines.size(), 1)));
    highlighter_->SetIncomingText({});
    // When nothing was cut the notice stays hidden, since the view's textChanged already hid it.
    if (!cut)
        return;
    // There are three notices: one line shown around a match, one line cut at its end, or several
    // cut lines with the first of them described.
    if (cut == 1 && around)
        cutNotice_->setText(QStringLiteral("Line %1 has %2 characters: it is shown, highlighted and searched here only "
                                           "in part, %3 characters from character %4 on, around the first match of "
                                           "the search.")
                                .arg(firstLine)
                                .arg(firstChars)
                                .arg(firstShown)
                                .arg(firstFrom));
    else if (cut == 1)
        cutNotice_->setText(QStringLiteral("Line %1 has %2 characters: it is shown, highlighted and searched here only "
                                           "up to the first %3.")
                                .arg(firstLine)
                                .arg(firstChars)
                                .arg(SynGR001Adapter::kMaxLineUnits));
    else
        cutNotice_->setText(QStringLiteral("%1 lines have more than %2 characters (the first: line %3, %4 characters): "
                                           "they are shown, highlighted and searched here only up to that width%5.")
                                .arg(cut)
                                .arg(SynGR001Adapter::kMaxLineUnits)
                                .arg(firstLine)
                                .arg(firstChars)
                                .arg(around ? QStringLiteral(", around the first match of the search where it lies "
                                                             "further on")
                                            : QString()));
    cutNotice_->show();
}

void TSourcePage::PageShown() {
    if (!names_.keepsFindText)
        return;
    const QString saved = savedFindText_;
    findBox_->setEditText(saved);
    FindBoxChange(saved);  // also when the box still shows it
    // The box becomes the pending one, so the next toggle click commits it.
    SetPendingCombo(state_, findBox_);
}

void TSourcePage::FindBoxChange(const QString& text) {
    TSynGR001Syn& syn = Syn();
    // The word is trimmed, so a box holding only blanks puts an empty word in the list.
    const std::string word = Trim(text.toStdString());
    // One rebuild per change: the list gets its one word in a single step.
    if (syn.SuplInd05().Count() != 1 || syn.SuplInd05().Items().front() != word)
        syn.SuplInd05().Assign({word});
    // The find mark's background is set at every change, whether or not the list was rebuilt.
    if (SynHighlighterAttributes* a = syn.Attribute(kFindMarkAttribute))
        a->SetBackground(kFindMarkColor);
    // Only pages with a menu remember the text for PageShown.
    if (names_.keepsFindText)
        savedFindText_ = text;
}
