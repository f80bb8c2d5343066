/*
 * Builds the code-search additional-settings dialog: three digit-only limit fields, the toggles
 * with the five clean-up kinds grouped in a box, a sort box, the system-schema memo and three
 * buttons that open check lists. Each control is wired straight to the OptSettings functions, so
 * limits, toggles and sort choices reach the settings file and the state as they change, each
 * write run inside guard_. Only the memo waits: Save turns its text into lines for
 * SaveSysSchemaList on the close path of the base class.
 */
#include "core/dialogs/OptMenu.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/dialogs/ChkLstCh.h"
#include "core/dialogs/OptSettings.h"
#include "core/settings/Settings.h"
#include "core/state/AppState.h"
#include "core/util/QtText.h"

namespace {

// Captions of the toggles, by control name.
QString ToggleText(std::string_view name) {
    // Maps a control name to its caption; a name missing from this table is shown as its own
    // caption by the fallback at the end.
    static const struct {
        const char* name;
        const char* text;
    } kTexts[] = {
        {"InclRecBin", "Search the recycle bin too (Oracle 10g or later)"},
        {"ExclSpBeg", "Cut blanks at both ends of a value before a begins-with or ends-with search"},
        {"FndOnlyCurDir", "Folder search in the chosen folder only (no sub-folders)"},
        {"DelSpSmbFMB", "FMB"},
        {"DelSpSmbRDF", "RDF"},
        {"DelSpSmbSQL", "SQL"},
        {"DelSpSmbTXT", "TXT"},
        {"DelSpSmbOth", "Other"},
        {"DelStrSpace", "Remove empty lines of shown files"},
    };
    for (const auto& t : kTexts)
        if (name == t.name)
            return QString::fromUtf8(t.text);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

TFormOptM::TFormOptM(AppState& state, QWidget* parent) : TSaveOnCloseDialog(parent), state_(state) {
    setObjectName(QStringLiteral("FormOptM"));
    dialogs::SetNoBorderIcons(this);
    setWindowTitle(QStringLiteral("Lorvane (additional settings)"));
    onError = dialogs::MessageBoxReport(this);
    openCheckList = [this](const char* className) { OpenCheckList(state_, className, this, onError); };
    QVBoxLayout* layout = dialogs::MakeOptionsPanel(this, QStringLiteral("Additional settings (Code Search)"));
    QWidget* panel = layout->parentWidget();

    // Limits.
    auto* limits = new QGridLayout;
    // Captions are matched to LimitFields by row, so these three texts must follow its order:
    // NrMaxSrch, NrMaxStopN, NrMaxStopA.
    const QString limitTexts[] = {QStringLiteral("Most lines of a hit list:"),
                                  QStringLiteral("Analysed objects before \"Can Stop\" shows:"),
                                  QStringLiteral("Found objects before \"Can Stop\" shows:")};
    int row = 0;
    for (const LimitField& field : LimitFields()) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(field.control));
        // The length cap and the digits-only validator below keep a typed value to at most eight
        // digits. The validator still allows an empty field, and WriteLimit turns that into the
        // default.
        edit->setMaxLength(kLimitMaxLength);
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        // A stored value that is not 1 to 8 digits is shown as the field's default; for example,
        // "abc" under NrRndInLst shows 400. The file keeps its old text until the field is edited.
        edit->setText(Q(ShownLimit(GetValoareIni(state_.InstanceIniPath, "SETUP", field.key), field.def)));
        // The address points into the function-static vector that LimitFields returns, so it stays
        // valid for as long as the lambdas live.
        const LimitField* f = &field;
        // Each keystroke is stored at once. An emptied field stores the default but keeps showing
        // empty until editing finishes.
        connect(edit, &QLineEdit::textEdited, this,
                [this, f](const QString& text) { guard_([&] { WriteLimit(state_, *f, S(text)); }); });
        // When editing ends, the written text is shown back, so a blank or padded entry turns into
        // the trimmed value or the default.
        connect(edit, &QLineEdit::editingFinished, this,
                [this, f, edit] { guard_([&] { edit->setText(Q(WriteLimit(state_, *f, S(edit->text())))); }); });
        limits->addWidget(new QLabel(limitTexts[row], panel), row, 0);
        limits->addWidget(edit, row, 1);
        ++row;
    }
    layout->addLayout(limits);

    // Toggles; the five clean-up kinds share a box.
    auto* cleanBox =
        new QGroupBox(QStringLiteral("Clean control characters and trailing blanks of shown files"), panel);
    auto* cleanRow = new QHBoxLayout(cleanBox);
    for (const ToggleField& field : CodeDialogToggles()) {
        const std::string_view name = field.control;
        // The clean-up toggles are the ones whose names begin with the eight characters DelSpSmb;
        // they go into cleanBox's row instead of the main column.
        const bool cleaning = name.substr(0, 8) == "DelSpSmb";
        // Fills the state member from the file first, because the button then takes its checked
        // state from that member.
        LoadToggle(state_, field);
        auto* b = dialogs::MakeToggle(field.control, ToggleText(name), cleaning ? cleanBox : panel);
        b->setChecked(state_.*(field.member));
        const ToggleField* f = &field;
        connect(b, &QToolButton::clicked, this,
                [this, f](bool down) { guard_([&] { WriteToggle(state_, *f, down); }); });
        if (cleaning)
            cleanRow->addWidget(b);
        else
            layout->addWidget(b);
        // The box is added once, right after its last member DelSpSmbOth, so it sits in the column
        // where the clean-up toggles fall in the list, before DelStrSpace.
        if (name == "DelSpSmbOth")
            layout->addWidget(cleanBox);
    }

    // Six key captions for SortR_P1 and an order group SortO_P1; the caption count must match the
    // group counts in SortGroups.
    layout->addWidget(dialogs::MakeSortBox(
        state_, "SortR_P1",
        {QStringLiteral("Name, Type"), QStringLiteral("Name, Owner"), QStringLiteral("Type, Name"),
         QStringLiteral("Type, Owner"), QStringLiteral("Owner, Name"), QStringLiteral("Owner, Type")},
        "SortO_P1", guard_, panel));

    // The excluded system schemas.
    layout->addWidget(new QLabel(QStringLiteral("System schemas left out of a search in all schemas:"), panel));
    memo_ = new QPlainTextEdit(panel);
    memo_->setObjectName(QStringLiteral("LstSysMem"));
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->clear();
    // The memo shows the stored list as one comma-separated line. Line breaks, commas and blanks
    // all separate names when saving, so either form saves the same.
    memo_->appendPlainText(Q(LoadSysSchemaMemo(state_.InstanceIniPath)));
    layout->addWidget(memo_, 1);

    // The check lists.
    const struct {
        const char* name;
        const char* text;
        const char* list;
    } lists[] = {{"ChObNm", "Choice of objects of names search", "TFChkLChNm"},
                 {"ChObCl", "Choice of objects of search of columns", "TFChkLChCl"},
                 {"ChObOt", "Choice of other of object types", "TFChkLChOt"}};
    for (const auto& l : lists) {
        auto* b = new QPushButton(QString::fromLatin1(l.text), panel);
        b->setObjectName(QString::fromLatin1(l.name));
        // Not auto-default, so Enter in the dialog does not open a check list.
        b->setAutoDefault(false);
        const char* className = l.list;
        // openCheckList is public and may have been replaced or cleared after construction, so it
        // is tested when the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, className] {
            if (openCheckList)
                openCheckList(className);
        });
        layout->addWidget(b);
    }

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = dialogs::MakeCloseButton(panel);
    // Limits, toggles and sort choices are already stored at this point; only the memo is left for
    // Save on this close path.
    connect(close, &QToolButton::clicked, this, &TFormOptM::SaveAndClose);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}

// Each line gets a leading separator in SchemaListFromMemo, so names on separate lines stay apart,
// and blank lines add nothing.
void TFormOptM::Save() {
    std::vector<std::string> lines;
    for (const QString& line : memo_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(S(line));
    SaveSysSchemaList(state_, lines);
}

// A key may close the dialog only when dialogs::NoFieldHasFocus says that no field has focus.
bool TFormOptM::KeyCloses() const { return dialogs::NoFieldHasFocus(this); }

// The dialog lives on the stack for the modal run and is destroyed when this returns.
void OpenOptM(AppState& state, QWidget* parent) {
    TFormOptM dialog(state, parent);
    dialogs::ExecWithDefaultCursor(dialog);
}
