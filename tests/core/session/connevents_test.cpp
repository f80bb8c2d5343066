/*
 * Tests the connection event handlers and their binding. ConectOraError records each database
 * error in ConnParams and reads probe answers only while ParProbeRunning is set.
 * ConectOraConnectionLost logs the cause and resets the phase. SetConnectY marks the current
 * search type connected and fills or clears the labels. GuardQuery and LogQueryFailure turn a
 * thrown query error into one escaped log line and a lost session. BindConectOra is checked end to
 * end with a backend whose statements all fail.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ConnFakes.h"
#include "core/lines/CmpParsG.h"
#include "core/session/ConnEvents.h"

namespace {

TEST(ConectOraError, RecordsErrorsAndTheProbeAnswer) {
    // Each row records its code and message. Only with the probe flag set, code 20001 or 20002 and
    // a message prefix that matches the code is ConResult left at 0 and O7DictAccess taken from
    // the answer. Otherwise ConResult becomes -1 and O7DictAccess stays as it was.
    const struct {
        const char* name;
        bool probe;
        int code;
        const char* message;
        int conResult;
        bool o7;
    } rows[] = {
        {"ordinary error", false, 942, "ORA-00942: table or view does not exist", -1, true},
        {"probe answers TRUE", true, 20002, "ORA-20002: TRUE\nORA-06512: at line 13", 0, true},
        {"probe answers FALSE", true, 20001, "ORA-20001: FALSE (O7_DICTIONARY_ACCESSIBILITY)", 0, false},
        {"probe fails otherwise", true, 1031, "ORA-01031: insufficient privileges", -1, true},
        {"20002 outside the probe", false, 20002, "ORA-20002: TRUE", -1, true},
        {"20001 outside the probe", false, 20001, "ORA-20001: FALSE (X)", -1, true},
        {"number and prefix disagree", true, 20002, "ORA-20001: TRUE", -1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        AppState s;
        // ConResult starts at 0 and O7DictAccess at true, so each row shows which of them the
        // handler changed.
        s.ConnParams.ConResult = 0;
        s.ConnParams.O7DictAccess = true;
        s.ParProbeRunning = r.probe;
        ConectOraError(s, db::Error(r.code, r.message));
        EXPECT_EQ(s.ConnParams.ConResult, r.conResult);
        EXPECT_EQ(s.ConnParams.OraErrCode, r.code);
        EXPECT_EQ(s.ConnParams.ErrMessage, r.message);
        EXPECT_EQ(s.ConnParams.O7DictAccess, r.o7);
    }
}

TEST(ConectOraConnectionLost, LogsTheCause) {
    // Causes 3 and 9 have no text, so the log line ends right after "Connection lost " with its
    // trailing space.
    const struct {
        int cause;
        const char* text;
    } rows[] = {
        {0, "for reasons not known"},          {1, "during SQL execution"},
        {2, "during query opening"},           {3, ""},
        {4, "during DataSet.ApplyUpdates"},    {5, "during service information request"},
        {6, "during transaction start"},       {7, "during Connection.ApplyUpdates"},
        {8, "during connection establishing"}, {9, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cause);
        WiredState w;
        ConectOraConnectionLost(w.s, "ConectOra", r.cause);
        // Each loss writes one line headed by an HH:MM:SS time and the connection name. It also
        // makes one status call that puts panel 5 back to the waiting phase, and one pump call.
        ASSERT_EQ(w.log.lines.size(), 1u);
        EXPECT_TRUE(std::regex_match(
            w.log.lines[0], std::regex(R"(\d\d:\d\d:\d\d ConectOra - Connection lost )" + std::string(r.text))))
            << w.log.lines[0];
        ASSERT_EQ(w.panels.calls.size(), 1u);
        EXPECT_EQ(w.panels.calls[0], std::make_tuple(5, std::string("Waiting to start"), std::uint32_t{0x800080}));
        EXPECT_EQ(w.pump.calls, 1);
    }
}

TEST(SetConnectY, MarksTheCurrentTypeAndItsLabels) {
    // Types 0 and 1 each own one Rec_Sel, SelP1 and SelP2. Type 2 owns neither, so only
    // SessionConnected changes and the labels keep their "?" start.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        WiredState w;
        w.s.SearchTypeIdx = type;
        w.s.ConnParams.SavedServer = "DEMO";
        w.s.ConnParams.SavedUser = "SCOTT";
        SetConnectY(w.s, true);
        EXPECT_TRUE(w.s.SessionConnected);
        if (type == 2) {
            EXPECT_FALSE(w.s.SelP1.PgConnected);
            EXPECT_FALSE(w.s.SelP2.PgConnected);
            EXPECT_EQ(w.labels.db, "?");
            continue;
        }
        Rec_Sel& sel = type == 0 ? w.s.SelP1 : w.s.SelP2;
        const Rec_Sel& other = type == 0 ? w.s.SelP2 : w.s.SelP1;
        EXPECT_TRUE(sel.PgConnected);
        EXPECT_FALSE(other.PgConnected);
        // Both the database label text and its hint carry the saved server name, and only the
        // current type's Rec_Sel stores the names.
        EXPECT_EQ(w.labels.db, "DEMO");
        EXPECT_EQ(w.labels.dbHint, "DEMO");
        EXPECT_EQ(w.labels.user, "SCOTT");
        EXPECT_EQ(sel.DbLabel, "DEMO");
        EXPECT_EQ(sel.UserLabel, "SCOTT");
        EXPECT_EQ(other.DbLabel, "");

        // Lost: labels emptied, the type's label fields stay.
        SetConnectY(w.s, false);
        EXPECT_FALSE(w.s.SessionConnected);
        EXPECT_FALSE(sel.PgConnected);
        EXPECT_EQ(w.labels.db, "");
        EXPECT_EQ(w.labels.userHint, "");
        EXPECT_EQ(sel.DbLabel, "DEMO");
        EXPECT_EQ(sel.UserLabel, "SCOTT");
    }
}

TEST(LogQueryFailure, OneLineAndTheSessionLost) {
    // The site number is zero-padded to two digits in the ErrExecute_N tag, so site 3 prints as
    // N03.
    const struct {
        int site;
        const char* pattern;
    } rows[] = {
        {3, R"(<\^A> ?\d?\d:\d\d:\d\d  \^><\^R>Except\^>: ErrExecute_N03: <\^r>)"},
        {44, R"(<\^A>\d?\d:\d\d:\d\d  \^><\^R>Except\^>: ErrExecute_N44: <\^r>)"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.site);
        WiredState w;
        w.s.SessionConnected = true;
        // GuardQuery runs the callback and catches the db::Error. It writes one log line, marks
        // the session lost, empties the database label and returns false.
        const bool ok = GuardQuery(w.s, r.site, [] { throw db::Error(942, "ORA-00942: gone"); });
        EXPECT_FALSE(ok);
        EXPECT_FALSE(w.s.SessionConnected);
        ASSERT_EQ(w.log.lines.size(), 1u);
        // The escaped message tail is compared exactly. Only the prefix, with its changing time,
        // is matched by pattern, so the regex never has to hold the escaped message.
        const std::string tail = EscapeMarkup("ORA-00942: gone") + "^>";
        ASSERT_GT(w.log.lines[0].size(), tail.size());
        const std::size_t cut = w.log.lines[0].size() - tail.size();
        EXPECT_EQ(w.log.lines[0].substr(cut), tail);
        EXPECT_TRUE(std::regex_match(w.log.lines[0].substr(0, cut), std::regex(r.pattern))) << w.log.lines[0];
        EXPECT_EQ(w.labels.db, "");
    }
    WiredState w;
    // With an H:mm:ss format the hour can be one digit. Offset 12 is 4 for "<^A>" plus 8 for the
    // right-aligned time, so the field keeps its width; a callback that does not throw makes
    // GuardQuery return true.
    w.s.UserFormats.longTime = "H:mm:ss";
    LogQueryFailure(w.s, 1, "x");
    EXPECT_EQ(w.log.lines[0].find("<^A>"), 0u);
    EXPECT_EQ(w.log.lines[0].find("  ^>"), 12u);  // time right-aligned in 8
    EXPECT_TRUE(GuardQuery(w.s, 10, [] {}));

    // The message comes from the database and may hold names: its markup has no effect.
    WiredState m;
    // The quoted name holds the same ^> and <^B> sequences the log uses as markup, so the line
    // must carry the escaped form between " <^r>" and the closing "^>".
    const std::string message = "ORA-04063: package body \"HR.X^><^B>Y\" has errors";
    LogQueryFailure(m.s, 20, message);
    ASSERT_EQ(m.log.lines.size(), 1u);
    EXPECT_NE(m.log.lines[0].find(" <^r>" + EscapeMarkup(message) + "^>"), std::string::npos) << m.log.lines[0];
}

// A backend whose every statement fails with the given error.
class FailingBackend : public db::Backend {
public:
    explicit FailingBackend(int code) : code_(code) {}
    void Connect(const db::ConnectSettings&) override { connected_ = true; }
    void Disconnect() override { connected_ = false; }
    bool Connected() const override { return connected_; }
    std::unique_ptr<db::Cursor> Open(const std::string&, const std::vector<db::Param>&) override { throw Fail(); }
    void Execute(const std::string&, const std::vector<db::Param>&) override { throw Fail(); }
    std::string ServerVersion() override { return "19.3.0.0.0"; }
    std::string ClientVersion() override { return "19.3.0.0.0"; }
    int ClientVersionNumber() override { return 19300; }
    bool ClientPrepared() override { return true; }
    void DetectClient() override {}
    // Only code 3113 counts as a lost connection, so a fake built with 3113 drives the
    // connection-lost handler as well as the error handler.
    bool IsConnectionLost(const db::Error& e) const override { return e.Code() == 3113; }

private:
    // The message is "ORA-0" followed by the code, so 3113 gives "ORA-03113: failed".
    db::Error Fail() const { return db::Error(code_, "ORA-0" + std::to_string(code_) + ": failed"); }
    int code_;
    bool connected_ = false;
};

TEST(BindConectOra, EventsReachTheHandlers) {
    WiredState w;
    // Every statement on this backend raises 3113.
    BindConectOra(w.s, [](const db::ConnectSettings&) { return std::make_unique<FailingBackend>(3113); });
    w.s.ConectOra->Password = "secret";
    w.s.ConectOra->Connect();
    // Connect empties Password after using it.
    EXPECT_TRUE(w.s.ConectOra->Password.empty());
    db::Query q(*w.s.ConectOra);
    q.SQL = {"SELECT 1 FROM DUAL"};
    // One failed Open both rethrows and fires both events. The error handler sets ConResult to
    // kConOraError with code 3113, and the loss handler logs one line with the query-opening
    // cause, 2 in the table above.
    EXPECT_THROW(q.Open(), db::Error);
    EXPECT_EQ(w.s.ConnParams.ConResult, kConOraError);
    EXPECT_EQ(w.s.ConnParams.OraErrCode, 3113);
    ASSERT_EQ(w.log.lines.size(), 1u);
    EXPECT_NE(w.log.lines[0].find("ConectOra - Connection lost during query opening"), std::string::npos);
}

TEST(ConnRecord, ModeNamesAndPasswords) {
    EXPECT_STREQ(ConnectModeNames[0], "cmNormal");
    EXPECT_STREQ(ConnectModeNames[2], "cmSysDba");
    EXPECT_STREQ(ConnectModeNames[3], "cmSysAsm");
    Rec_Prj p;
    p.LoginPassword = "tiger";
    // SavedPassword keeps "tiger" after LoginPassword is cleared, read back through str().
    p.SavedPassword = p.LoginPassword;
    p.LoginPassword.clear();
    EXPECT_EQ(p.SavedPassword.str(), "tiger");
    EXPECT_TRUE(p.LoginPassword.empty());
    // EncodePassw and DecodePassw round-trip when both get the same second argument, 7 here.
    EXPECT_EQ(DecodePassw(EncodePassw("pw", 7), 7), "pw");
}

}  // namespace
