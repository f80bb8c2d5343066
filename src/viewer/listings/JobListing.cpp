/*
 * Builds the text listing of a job and reports which listing line holds a search hit.
 * LoadJobToMemoE writes a header and takes the scheduler path only when rec.TIP is "JOB". That
 * path reads from s.DictSchedJobs; every other type is read from s.DictJobs. The function returns
 * the hit line, or -1. Both listings write labelled property lines for each row of their query and
 * pass the job's code text through AddCodeLines. That helper splits the text with SplitCodeText
 * and maps rec.LINE to a listing line with CodePieceOfLine, so the two must cut lines the same way
 * for the hit to land correctly. SplitNlsEnv breaks the NLS environment text into one piece per
 * "NLS" setting.
 */
#include "viewer/listings/JobListing.h"

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "search/load/DictRows.h"
#include "search/load/Listing.h"
#include "viewer/listings/ListingRows.h"

namespace {

constexpr int SiteDbmsJob = 50;
constexpr int SiteSchedIdentity = 40;
constexpr int SiteSchedProperties = 41;

constexpr std::size_t DbmsJobWidth = 34;
constexpr std::size_t DbmsJobRule = 40;
constexpr std::size_t SchedJobWidth = 30;
constexpr std::size_t SchedJobRule = 35;

// Position (0-based) of "NLS" in the text from pos on, compared in upper case.
std::size_t FindNls(std::string_view text, std::size_t pos) {
    // The bound i + 3 <= size keeps the three-character window inside the text, so text shorter
    // than three characters gives npos. up changes only ASCII a to z.
    for (std::size_t i = pos; i + 3 <= text.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(text[i]) == 'N' && up(text[i + 1]) == 'L' && up(text[i + 2]) == 'S')
            return i;
    }
    return std::string_view::npos;
}

// Adds the code text's lines under its label; hitLine gets the listing line of the
// hit's stored line when the hit lies in this code.
void AddCodeLines(MemoLines& view, std::size_t w, const std::string& code, const Rec_Sel& rec, int& hitLine) {
    // first records where the code lines start, so a piece index can become a view index.
    const int first = static_cast<int>(view.size());
    AddPropertyLines(view, "Anonymous PL/SQL block ", w, SplitCodeText(code));
    // Only a record with TIP_S "S" gets a hit line; for any other record hitLine keeps its value.
    if (rec.TIP_S != "S")
        return;
    const int piece = CodePieceOfLine(code, rec.LINE);
    // The check keeps hitLine inside the view. For example, code added after 4 lines, with the hit
    // in piece 2, gives hitLine 6.
    if (piece >= 0 && first + piece < static_cast<int>(view.size()))
        hitLine = first + piece;
}

void DbmsJobListing(AppState& s, const Rec_Sel& rec, MemoLines& view, int& hitLine) {
    view.push_back(RuleLine(DbmsJobRule));
    const std::size_t w = DbmsJobWidth;
    ForEachRow(s, SiteDbmsJob, DbmsJobSql(s, rec), [&](const db::Query& q) {
        const UserDateFormats& f = s.UserFormats;
        view.push_back(PropertyLine("Job Id ", w, ColWhole(q, "JOB")));
        // Only "Y" shows as Yes; any other value, including empty, shows No.
        view.push_back(PropertyLine("Broken ", w, ColText(q, "BROKEN") == "Y" ? "Yes" : "No"));
        // The code lines sit between Broken and Failures, so hitLine depends on how many lines
        // were pushed before them.
        AddCodeLines(view, w, ColText(q, "WHAT"), rec, hitLine);
        view.push_back(PropertyLine("Failures ", w, ColWhole(q, "FAILURES")));
        view.push_back(PropertyLine("Total Time ", w, ColWhole(q, "TOTAL_TIME")));
        view.push_back(PropertyLine("Schema User ", w, ColText(q, "SCHEMA_USER")));
        view.push_back(PropertyLine("Log User ", w, ColText(q, "LOG_USER")));
        view.push_back(PropertyLine("Privileges of User ", w, ColText(q, "PRIV_USER")));
        view.push_back(PropertyLine("Date that last execution ", w, ColDate(q, "LAST_DATE", "90", f)));
        view.push_back(PropertyLine("Date that started ", w, ColDate(q, "THIS_DATE", "90", f)));
        view.push_back(PropertyLine("This sec ", w, ColText(q, "THIS_SEC")));
        view.push_back(PropertyLine("Date that will next be executed ", w, ColDate(q, "NEXT_DATE", "90", f)));
        view.push_back(PropertyLine("Next Sec ", w, ColText(q, "NEXT_SEC")));
        view.push_back(PropertyLine("Interval ", w, ColText(q, "INTERVAL")));
        AddPropertyLines(view, "NLS Env ", w, SplitNlsEnv(ColText(q, "NLS_ENV")));
        view.push_back(PropertyLine("Instance ", w, ColWhole(q, "INSTANCE")));
        return true;
    });
}

void SchedJobListing(AppState& s, const Rec_Sel& rec, MemoLines& view, int& hitLine) {
    // Identity: the last row wins; without one the id prints 0 and the rest empty.
    std::string objectId = "0", owner, created, lastDdl;
    ForEachRow(s, SiteSchedIdentity, SchedJobIdentitySql(s, rec), [&](const db::Query& q) {
        objectId = ColWhole(q, "OBJECT_ID");
        lastDdl = ColDate(q, "LAST_DDL_TIME", "00", s.UserFormats);
        created = ColDate(q, "CREATED", "00", s.UserFormats);
        owner = ColText(q, "OWNER");
        return true;
    });

    // Must match the same test in SchedJobPropertiesSql: the lines gated by v11 read columns that
    // only the version-11 statement selects.
    const bool v11 = rec.OraMajorVer >= 11;
    // The rule stands before the rows, also when the property statement fails.
    view.push_back(RuleLine(SchedJobRule));
    const std::size_t w = SchedJobWidth;
    ForEachRow(s, SiteSchedProperties, SchedJobPropertiesSql(s, rec), [&](const db::Query& q) {
        // The identity values read earlier are repeated at the top of each property row's block.
        view.push_back(PropertyLine("Object Id ", w, objectId));
        view.push_back(PropertyLine("Owner ", w, owner));
        view.push_back(PropertyLine("Created ", w, created));
        view.push_back(PropertyLine("Last DDL ", w, lastDdl));
        if (v11)
            view.push_back(PropertyLine("Job Style ", w, ColText(q, "JOB_STYLE")));
        view.push_back(PropertyLine("Comments ", w, ColText(q, "COMMENTS")));
        view.push_back(PropertyLine("State ", w, ColText(q, "STATE")));
        view.push_back(PropertyLine("Start Date ", w, ColText(q, "START_DATE")));
        view.push_back(PropertyLine("End Date ", w, ColText(q, "END_DATE")));
        view.push_back(PropertyLine("Last Start Date ", w, ColText(q, "LAST_START_DATE")));
        view.push_back(PropertyLine("Last Run Duration ", w, ColText(q, "LAST_RUN_DURATION")));
        view.push_back(PropertyLine("Next Run Date ", w, ColText(q, "NEXT_RUN_DATE")));
        view.push_back(PropertyLine("Run Count ", w, ColWhole(q, "RUN_COUNT")));
        view.push_back(PropertyLine("Failure Count ", w, ColWhole(q, "FAILURE_COUNT")));
        view.push_back(PropertyLine("Retry Count ", w, ColWhole(q, "RETRY_COUNT")));
        view.push_back(PropertyLine("Max Runs ", w, ColText(q, "MAX_RUNS")));
        view.push_back(PropertyLine("Max Failures ", w, ColText(q, "MAX_FAILURES")));
        view.push_back(PropertyLine("Max Run Duration ", w, ColText(q, "MAX_RUN_DURATION")));
        view.push_back(PropertyLine("Schedule Limit ", w, ColText(q, "SCHEDULE_LIMIT")));
        view.push_back(PropertyLine("Logging Level ", w, ColText(q, "LOGGING_LEVEL")));
        view.push_back(PropertyLine("Job Priority ", w, ColWhole(q, "JOB_PRIORITY")));
        view.push_back(PropertyLine("Job Creator ", w, ColText(q, "JOB_CREATOR")));
        view.push_back(PropertyLine("Program Owner ", w, ColText(q, "PROGRAM_OWNER")));
        view.push_back(PropertyLine("Program Name ", w, ColText(q, "PROGRAM_NAME")));
        view.push_back(PropertyLine("Job Type ", w, ColText(q, "JOB_TYPE")));
        AddCodeLines(view, w, ColText(q, "JOB_ACTION"), rec, hitLine);
        view.push_back(PropertyLine("Number of Arguments ", w, ColWhole(q, "NUMBER_OF_ARGUMENTS")));
        view.push_back(PropertyLine("Schedule Owner ", w, ColText(q, "SCHEDULE_OWNER")));
        view.push_back(PropertyLine("Schedule Name ", w, ColText(q, "SCHEDULE_NAME")));
        view.push_back(PropertyLine("Schedule Type ", w, ColText(q, "SCHEDULE_TYPE")));
        view.push_back(PropertyLine("Repeat Interval ", w, ColText(q, "REPEAT_INTERVAL")));
        view.push_back(PropertyLine("Raise Events ", w, ColText(q, "RAISE_EVENTS")));
        view.push_back(PropertyLine("Job Class ", w, ColText(q, "JOB_CLASS")));
        view.push_back(PropertyLine("Enabled ", w, ColText(q, "ENABLED")));
        view.push_back(PropertyLine("Auto Drop ", w, ColText(q, "AUTO_DROP")));
        view.push_back(PropertyLine("Restartable ", w, ColText(q, "RESTARTABLE")));
        view.push_back(PropertyLine("Stop on Windows Close ", w, ColText(q, "STOP_ON_WINDOW_CLOSE")));
        view.push_back(PropertyLine("Instance Stickiness ", w, ColText(q, "INSTANCE_STICKINESS")));
        view.push_back(PropertyLine("System ", w, ColText(q, "SYSTEM")));
        view.push_back(PropertyLine("Job Weight ", w, ColWhole(q, "JOB_WEIGHT")));
        AddPropertyLines(view, "NLS Env ", w, SplitNlsEnv(ColText(q, "NLS_ENV")));
        view.push_back(PropertyLine("Source ", w, ColText(q, "SOURCE")));
        view.push_back(PropertyLine("Destination ", w, ColText(q, "DESTINATION")));
        view.push_back(PropertyLine("Flags ", w, ColWhole(q, "FLAGS")));
        view.push_back(PropertyLine("Client Id ", w, ColText(q, "CLIENT_ID")));
        view.push_back(PropertyLine("Global UID ", w, ColText(q, "GLOBAL_UID")));
        // These columns are selected only for major version 11 and later.
        if (v11) {
            view.push_back(PropertyLine("Deferred Drop ", w, ColText(q, "DEFERRED_DROP")));
            view.push_back(
                PropertyLine("Allow Runs in Restricted Mode ", w, ColText(q, "ALLOW_RUNS_IN_RESTRICTED_MODE")));
        }
        return true;
    });
}

}  // namespace

// The job is matched by rec.NAME alone, with no owner filter in either form.
std::vector<std::string> DbmsJobSql(const AppState& s, const Rec_Sel& rec) {
    return {
        "Select job, what, log_user, priv_user, schema_user, last_date, this_date, this_sec,  next_date,",
        "       next_sec, total_time, broken, interval,   failures, nls_env   , instance",
        "FROM " + s.DictJobs,
        "WHERE JOB = " + SqlQuote(rec.NAME),
    };
}

std::vector<std::string> SchedJobIdentitySql(const AppState& s, const Rec_Sel& rec) {
    std::vector<std::string> sql;
    // In level 1 the owner is read as USER.
    if (s.DictLevel == 1)
        sql.push_back("Select USER owner, P.JOB_NAME, P.JOB_TYPE, O.OBJECT_ID,O.LAST_DDL_TIME, O.CREATED");
    else
        sql.push_back("Select P.owner,    P.JOB_NAME, P.JOB_TYPE, O.OBJECT_ID,O.LAST_DDL_TIME, O.CREATED");
    sql.push_back("FROM " + s.DictObjects + " O," + s.DictSchedJobs + " P");
    if (s.DictLevel == 1) {
        sql.push_back("WHERE O.OBJECT_NAME = P.JOB_NAME AND O.OBJECT_TYPE = 'JOB'");
    } else {
        // In the other form, objects and jobs are also joined on owner, and only jobs of rec.OWNER
        // are read.
        sql.push_back("WHERE O.OWNER = P.OWNER AND    p.owner = " + SqlQuote(rec.OWNER));
        sql.push_back("  and O.OBJECT_NAME = P.JOB_NAME AND O.OBJECT_TYPE = 'JOB'");
    }
    // Appended to both forms, which is why it starts with AND.
    sql.push_back("  AND p.JOB_NAME = " + SqlQuote(rec.NAME));
    return sql;
}

std::vector<std::string> SchedJobPropertiesSql(const AppState& s, const Rec_Sel& rec) {
    const bool v11 = rec.OraMajorVer >= 11;
    // Numeric and timestamp columns are converted with to_char, and the dates get fractional
    // seconds and time zone. The listing therefore reads them as text with ColText, not ColWhole
    // or ColDate.
    std::vector<std::string> sql = {
        v11 ? "Select  JOB_NAME,JOB_STYLE, JOB_CREATOR, CLIENT_ID, GLOBAL_UID, PROGRAM_OWNER, PROGRAM_NAME, JOB_TYPE, "
              "JOB_ACTION, NUMBER_OF_ARGUMENTS,"
            : "Select  JOB_NAME, JOB_CREATOR, CLIENT_ID, GLOBAL_UID, PROGRAM_OWNER, PROGRAM_NAME, JOB_TYPE, "
              "JOB_ACTION, "
              "NUMBER_OF_ARGUMENTS,",
        "   SCHEDULE_OWNER, SCHEDULE_NAME,SCHEDULE_TYPE, REPEAT_INTERVAL, JOB_CLASS, ENABLED, AUTO_DROP, RESTARTABLE, "
        "STATE, JOB_PRIORITY, RUN_COUNT,",
        "   to_char(MAX_RUNS) MAX_RUNS, FAILURE_COUNT, to_char(MAX_FAILURES) MAX_FAILURES, RETRY_COUNT, "
        "to_char(MAX_RUN_DURATION) max_run_duration, LOGGING_LEVEL,",
        "   STOP_ON_WINDOW_CLOSE, INSTANCE_STICKINESS, SYSTEM, JOB_WEIGHT, NLS_ENV, SOURCE, DESTINATION, COMMENTS, "
        "FLAGS,",
        "   to_char(SCHEDULE_LIMIT) SCHEDULE_LIMIT, to_char(LAST_RUN_DURATION) last_run_duration,",
        "   to_char(START_DATE, 'yyyy/mm/dd hh24:mi:ss.ff tzh:tzm') start_date, to_char(end_DATE, 'yyyy/mm/dd "
        "hh24:mi:ss.ff tzh:tzm') end_date,",
        "   to_char(LAST_START_DATE, 'yyyy/mm/dd hh24:mi:ss.ff tzh:tzm') LAST_START_DATE, to_char(NEXT_RUN_DATE, "
        "'yyyy/mm/dd hh24:mi:ss.ff tzh:tzm') NEXT_RUN_DATE",
        v11 ? "   ,event_condition, event_queue_owner, event_queue_name, event_queue_agent, "
              "raise_events,DEFERRED_DROP, "
              "ALLOW_RUNS_IN_RESTRICTED_MODE"
            : "   ,event_condition, event_queue_owner, event_queue_name, event_queue_agent, raise_events",
        "FROM " + s.DictSchedJobs,
    };
    if (s.DictLevel == 1)
        sql.push_back("WHERE JOB_NAME = " + SqlQuote(rec.NAME));
    else
        sql.push_back("WHERE owner = " + SqlQuote(rec.OWNER) + " AND JOB_NAME = " + SqlQuote(rec.NAME));
    return sql;
}

// Splits only at '\n' and drops empty segments, so "a\n\nb\n" gives two pieces from "a" and "b",
// each passed through TrimRightCtl. The <= bound lets the last segment after the final newline be
// read; start then passes the size and the loop ends.
std::vector<std::string> SplitCodeText(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(TrimRightCtl(text.substr(start, end - start)));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> SplitNlsEnv(std::string_view text) {
    // Positions as the listing has always cut them: q is counted from the character
    // after the first "NLS", so a piece ends two characters before the next "NLS"
    // (without the separating blank).
    std::vector<std::string> pieces;
    std::string value(text);
    for (;;) {
        const std::size_t p = FindNls(value, 0);  // 0-based, npos: none
        // from lies one past the first "NLS", or at 0 when there is none, so the next search finds
        // the following setting.
        const std::size_t from = p == std::string::npos ? 0 : p + 1;
        const std::size_t next = FindNls(value, from);
        if (next == std::string::npos)
            break;
        // Example: for "NLS_LANGUAGE='X' NLS_TERRITORY='Y'", p is 0, from is 1 and next is 17, so
        // q is 17. The piece is the first 16 characters, and the trimmed rest "NLS_TERRITORY='Y'"
        // is split again.
        const std::size_t q = next - from + 1;  // 1-based, counted from `from`
        if (q < 2)
            break;  // no progress possible
        pieces.push_back(value.substr(0, q - 1));
        value = Trim(std::string_view(value).substr(q - 1));
    }
    // The remainder is always added, so empty text gives one empty piece.
    pieces.push_back(value);
    return pieces;
}

int CodePieceOfLine(std::string_view text, int line) {
    if (line < 1)
        return -1;
    // Where the line begins, counted as the search cuts lines.
    std::size_t at = 0;
    for (int n = 1; n < line; ++n) {
        const std::size_t i = text.find_first_of("\r\n", at);
        if (i == std::string_view::npos)
            return -1;
        at = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
    }
    // A line past the text, or starting exactly at its end, gives -1.
    if (at >= text.size())
        return -1;
    // The pieces as SplitCodeText cuts them: the one that holds that position, or the
    // next one when it lies between two.
    int piece = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start) {
            if (at < end)
                return piece;
            ++piece;
        }
        start = end + 1;
    }
    return -1;
}

int LoadJobToMemoE(AppState& s, const Rec_Sel& rec, MemoLines& view) {
    view.clear();
    view.push_back("Object: " + rec.TIP + ", Name: " + rec.NAME);
    int hitLine = -1;
    // Any type other than "JOB" takes the listing read from s.DictJobs.
    if (rec.TIP != "JOB")
        DbmsJobListing(s, rec, view, hitLine);
    else
        SchedJobListing(s, rec, view, hitLine);
    return hitLine;
}
