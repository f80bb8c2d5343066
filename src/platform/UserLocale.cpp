/*
 * Finds the user's short date and long time patterns and brings them into the pattern model
 * FormatDateTime reads. On Windows, the regional settings are read first through GetLocaleInfoEx:
 * the time pattern goes through FromWindowsPattern, and both patterns go through ToFormatModel.
 * When either text is empty, Qt's system locale supplies both patterns. A build without Qt returns
 * empty formats there and from DateFormatsOfLocale.
 */
#include "platform/UserLocale.h"

#ifndef LORVANE_NO_QT
#include <QLocale>
#include <QString>
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifndef LORVANE_NO_QT
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

LocaleDateFormats FormatsOf(const QLocale& locale) {
    return {ToFormatModel(Utf8(locale.dateFormat(QLocale::ShortFormat))),
            ToFormatModel(Utf8(locale.timeFormat(QLocale::LongFormat)))};
}
#endif

#ifdef _WIN32
std::string LocaleText(LCTYPE what) {
    wchar_t buffer[128] = {};
    // n counts the terminating null, so a failure (0) and an empty value (1) both give the empty
    // text. n - 1 leaves the null out of the conversion, which first asks for the UTF-8 length and
    // then fills a string of that size.
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, 128);
    if (n <= 1)
        return {};
    const int len = WideCharToMultiByte(CP_UTF8, 0, buffer, n - 1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, n - 1, out.data(), len, nullptr, nullptr);
    return out;
}
#endif

}  // namespace

std::string FromWindowsPattern(const std::string& pattern) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // An apostrophe toggles quoting, and the apostrophe itself is still copied, so a t inside
        // quoted text stays a literal letter.
        if (c == '\'')
            quoted = !quoted;
        // A run of t of any length becomes one AP: "h:mm:ss tt" gives "h:mm:ss AP".
        if (!quoted && c == 't') {
            while (i + 1 < pattern.size() && pattern[i + 1] == 't')
                ++i;
            out += "AP";
            continue;
        }
        out += c;
    }
    return out;
}

std::string ToFormatModel(std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            // Quoted text, '' inside it standing for one apostrophe.
            std::size_t j = i + 1;
            while (j < pattern.size()) {
                if (pattern[j] == '\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unterminated quote runs to the end of the pattern. The quoted text is copied
            // together with its apostrophes.
            const std::size_t end = j < pattern.size() ? j + 1 : j;
            out.append(pattern.substr(i, end - i));
            i = end;
            continue;
        }
        std::size_t n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        // The zone field is dropped along with the blanks already written before it: "HH:mm:ss t"
        // gives "HH:mm:ss".
        if (c == 't') {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            // A narrow or ordinary no-break space before the zone goes too.
            for (std::string_view blank : {"\xE2\x80\xAF", "\xC2\xA0"})
                while (std::string_view(out).ends_with(blank))
                    out.resize(out.size() - blank.size());
        } else if ((c == 'A' || c == 'a') && n == 1) {
            // "AP"/"ap" as they are; a lone "A"/"a" is the same field.
            const char p = c == 'A' ? 'P' : 'p';
            out += c;
            out += p;
            // A P that already follows the A is consumed with it, so "AP" is not doubled and "h:mm
            // A" gives "h:mm AP". A run such as "AA" goes to the copy below unchanged.
            if (i + 1 < pattern.size() && pattern[i + 1] == p)
                ++n;
        } else {
            out.append(pattern.substr(i, n));
        }
        i += n;
    }
    return out;
}

LocaleDateFormats DateFormatsOfLocale(const std::string& name) {
#ifdef LORVANE_NO_QT
    (void)name;
    return {};  // no locale database without Qt: the callers keep their defaults
#else
    return FormatsOf(QLocale(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
#endif
}

LocaleDateFormats SystemDateFormats() {
#ifdef _WIN32
    const std::string date = LocaleText(LOCALE_SSHORTDATE);
    const std::string time = LocaleText(LOCALE_STIMEFORMAT);
    if (!date.empty() && !time.empty())
        return {ToFormatModel(date), ToFormatModel(FromWindowsPattern(time))};
#endif
#ifdef LORVANE_NO_QT
    return {};
#else
    return FormatsOf(QLocale::system());
#endif
}
