/*
 * Tests turning date and time patterns into the format model with ToFormatModel. Patterns in
 * Windows' own notation go through FromWindowsPattern first. The zone letter t is dropped together
 * with its blank, and AM/PM markers become AP; quoted text and date parts are left alone. With Qt
 * present, named locales give fixed short date and long time formats. SystemDateFormats is checked
 * against the Windows regional settings on Windows, and elsewhere against the locale variables
 * seen by a forked child process.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <cstdlib>
#include <string>

#include "platform/UserLocale.h"

// Desktop patterns as Qt gives them, and Windows' own (GetLocaleInfoEx, the user's
// regional settings), which go through FromWindowsPattern first.
TEST(UserLocale, PatternsInTheFormatModel) {
    const struct {
        const char* name;
        bool windows;
        const char* pattern;
        const char* model;
    } rows[] = {
        {"zone dropped with its blank", false, "HH:mm:ss t", "HH:mm:ss"},
        {"long zone", false, "h:mm:ss AP tttt", "h:mm:ss AP"},
        {"narrow no-break space before the zone", false,
         "h:mm:ss\xE2\x80\xAF"
         "AP\xE2\x80\xAFt",
         "h:mm:ss\xE2\x80\xAF"
         "AP"},
        {"one-letter AM/PM", false, "h:mm A", "h:mm AP"},
        {"lower-case AM/PM kept", false, "h:mm ap", "h:mm ap"},
        {"quoted t stays", false, "HH'h't", "HH'h'"},
        {"quoted text with an apostrophe", false, "H 'o''clock' t", "H 'o''clock'"},
        {"date untouched", false, "dd.MM.yy", "dd.MM.yy"},
        {"Windows en-US time", true, "h:mm:ss tt", "h:mm:ss AP"},
        {"Windows AM/PM first (ko-KR)", true, "tt h:mm:ss", "AP h:mm:ss"},
        {"Windows one-letter AM/PM", true, "h:mm t", "h:mm AP"},
        {"Windows 24 hours (de-DE)", true, "HH:mm:ss", "HH:mm:ss"},
        {"Windows dots (fi-FI)", true, "H.mm.ss", "H.mm.ss"},
        {"Windows quoted t stays", true, "H' tt 'mm", "H' tt 'mm"},
        {"Windows quoted apostrophe, then AM/PM", true, "h 'o''clock' tt", "h 'o''clock' AP"},
        {"Windows short date (en-US)", true, "M/d/yyyy", "M/d/yyyy"},
        {"Windows short date (de-DE)", true, "dd.MM.yyyy", "dd.MM.yyyy"},
        {"Windows short date (ja-JP)", true, "yyyy/MM/dd", "yyyy/MM/dd"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Only the rows marked windows go through FromWindowsPattern; the others are already Qt
        // patterns.
        EXPECT_EQ(ToFormatModel(r.windows ? FromWindowsPattern(r.pattern) : r.pattern), r.model);
    }
}

#ifndef LORVANE_NO_QT
TEST(UserLocale, NamedLocales) {
    // Named locales give fixed formats no matter what the user has set.
    const LocaleDateFormats de = DateFormatsOfLocale("de_DE");
    EXPECT_EQ(de.shortDate, "dd.MM.yy");
    EXPECT_EQ(de.longTime, "HH:mm:ss");
    const LocaleDateFormats us = DateFormatsOfLocale("en_US");
    EXPECT_EQ(us.shortDate, "M/d/yy");
    EXPECT_EQ(us.longTime, "h:mm:ss AP");
}
#endif

#ifdef _WIN32
namespace {

std::string UserLocaleText(LCTYPE what) {
    wchar_t buffer[128] = {};
    // The count returned includes the terminating null, so the loop copies n - 1 characters; a
    // failed call returns 0, which gives an empty text that the test's assertions refuse.
    const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, 128);
    std::string out;
    for (int i = 0; i + 1 < n; ++i)  // the patterns are ASCII
        out += static_cast<char>(buffer[i]);
    return out;
}

}  // namespace

// Windows keeps the user's formats in the regional settings: they come from there, not
// from Qt's locale.
TEST(UserLocale, SystemFormatsAreTheRegionalSettings) {
    const std::string date = UserLocaleText(LOCALE_SSHORTDATE);
    const std::string time = UserLocaleText(LOCALE_STIMEFORMAT);
    ASSERT_FALSE(date.empty());
    ASSERT_FALSE(time.empty());
    const LocaleDateFormats f = SystemDateFormats();
    // The short date goes to ToFormatModel as it is, while the time pattern is converted from
    // Windows notation first.
    EXPECT_EQ(f.shortDate, ToFormatModel(date));
    EXPECT_EQ(f.longTime, ToFormatModel(FromWindowsPattern(time)));
}
#elif !defined(LORVANE_NO_QT)
namespace {

// The system formats as a fresh process sees them with the given locale variables
// (the locale is read once per process).
std::string SystemFormatsUnder(const char* lcAll, const char* lcTime, const char* lang) {
    // The child process sends its result back through this pipe.
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    // The child sets each variable or, when given a null pointer, removes it before asking for the
    // system formats.
    if (pid == 0) {
        ::close(fds[0]);
        const auto set = [](const char* name, const char* value) {
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        };
        set("LC_ALL", lcAll);
        set("LC_TIME", lcTime);
        set("LANG", lang);
        const LocaleDateFormats f = SystemDateFormats();
        const std::string text = f.shortDate + "|" + f.longTime;
        // The child writes its result and leaves through _exit, which skips the exit handlers and
        // the destructors of the test process it copied.
        [[maybe_unused]] const auto n = ::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[256];
    // The parent closed its write end, so the read returns 0 once the child's copy closes at exit,
    // and the loop then stops.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // Waiting for the child reaps it; if the child wrote nothing, an empty text comes back and the
    // test's comparison fails.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

}  // namespace

TEST(UserLocale, SystemFormatsFollowTheEnvironment) {
    // LC_TIME decides over LANG: the German formats appear although LANG is American English.
    EXPECT_EQ(SystemFormatsUnder(nullptr, "de_DE.UTF-8", "en_US.UTF-8"), "dd.MM.yy|HH:mm:ss");
    // With only LANG set, its locale gives the formats.
    EXPECT_EQ(SystemFormatsUnder(nullptr, nullptr, "en_US.UTF-8"), "M/d/yy|h:mm:ss AP");
    // LC_ALL decides over both LC_TIME and LANG.
    EXPECT_EQ(SystemFormatsUnder("de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8"), "dd.MM.yy|HH:mm:ss");
}
#endif
