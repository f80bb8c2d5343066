// Tested by tests/core/lines/cmpparsgview_test.cpp
#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextEdit>

#include "core/lines/CmpParsG.h"
#include "core/state/Sinks.h"

// The coloured line writer bound to a read-only text view: every line becomes
// exactly one block of the view's document, so line n of a list is block n.
// The view is emptied only through ClearLines (or Clear).
class TCmpParsG : public QObject, public LineSink {
    Q_OBJECT
public:
    explicit TCmpParsG(QObject* owner = nullptr);
    ~TCmpParsG() override;

    // Published properties with their defaults.
    QString ColorParsFile = QStringLiteral("Pars.txt");
    QString MemRzFntNm = QStringLiteral("Courier New");
    bool ParsNumber = false;           // kept for the settings that carry it; no effect
    TColor Color = LineColour::Black;  // no effect
    QFont Font;                        // no effect on writing

    // The comment and hidden markers (StrComment, StrCommentStart, ...).
    CmpParsLinePass& Pass() { return pass_; }

    void SetColorParsFile(const QString& path);
    void SetFont(const QFont& font);

    // Binds the view (made read-only, given the writer's font) and loads the rules
    // file. A file that cannot be read does not stop the caller: the writer goes on
    // without rules, a notice goes to log (to this writer when log is null) and the
    // result is false.
    bool BindAndLoadRules(QTextEdit* view, LineSink* log = nullptr);

    void ClearLines();
    void AddColouredLine(const std::string& line);

    // LineSink
    void AddLine(const std::string& markupLine) override { AddColouredLine(markupLine); }
    void Clear() override { ClearLines(); }

    QTextEdit* View() const { return view_; }

    // The font given to the bound view: the named font when the system has it,
    // else the system's fixed-pitch font.
    static QFont WriterFont(const QString& family);

private:
    void SuspendUpdates();

    CmpParsLinePass pass_;
    QPointer<QTextEdit> view_;
    bool suspended_ = false;
};
