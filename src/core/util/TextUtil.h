// Tested by tests/core/util/textutil_test.cpp
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

// Stateless text helpers shared by the window, the search and the viewer.

// Removes the characters with codes 0 to 32 at both ends.
std::string Trim(std::string_view s);

// The one quoting helper for SQL literals: the value between apostrophes, inner
// apostrophes doubled. Every value written into SQL text goes through it.
std::string SqlQuote(std::string_view value);
// The value with inner apostrophes doubled, without the enclosing apostrophes
// (for literals assembled from pieces, such as '%' || ... || '%').
std::string SqlEscape(std::string_view value);

// Yes/no settings: only the exact text "Y" is yes.
std::string BtoYN(bool flag);
bool YNtoB(std::string_view text);

// The trimmed value, or def when it is empty. A whole number outside the 32-bit
// range is saturated; any other text passes unchanged.
std::string NVL1(std::string_view value, std::string_view def);
// Whole-number conversion of a settings text: def when it is not a whole number,
// saturated to the 32-bit range.
int StrToIntDef(std::string_view text, int def);
// The same, telling whether the text was a whole number.
bool TryStrToInt(std::string_view text, int& out);

// Path with exactly one trailing separator ("/" for an empty path).
std::string AddSlsh(std::string_view path);
// Joins a stored path to a base folder: a path that begins with "\" is taken
// under the base; any other path is complete as it is.
std::string AddPth(std::string_view path, std::string_view base);

// In-place byte translation through a 256-entry table.
using ByteTable = std::array<unsigned char, 256>;
extern const ByteTable CtlToLfTable;
extern const ByteTable CtlToBlankTable;
extern const ByteTable NulToBlankTable;
void ConvertChr(std::string& text, const ByteTable& table);

// Strip a one-character string at the start, the end, or both ends.
std::string DelBSimb(std::string_view text, std::string_view c);
std::string DelESimb(std::string_view text, std::string_view c);
std::string DelRSimb(std::string_view text, std::string_view c);

// Turns a typed comma list of names into a comma list. With quote set every piece
// becomes one SQL literal (inner apostrophes doubled), so no piece can change the
// statement it ends up in; a piece typed between apostrophes keeps its case.
std::string LichidDinLista(std::string_view list, std::string_view excluded, bool quote);

// The user's own formats, read once at start-up (Qt/ICU-style patterns).
struct UserDateFormats {
    std::string shortDate = "dd.MM.yyyy";
    std::string longTime = "HH:mm:ss";
};

// The user's short date and long time formats from the desktop (the user's locale on
// Linux, the regional settings on Windows). Start-up calls it once.
UserDateFormats ReadUserDateFormats();

// Elapsed time later - earlier with the hour, minute and second fields of the user's
// long time format, ":" between them and no AM/PM or zone ("0:01:05" for "h:mm:ss AP",
// "00:01:05" for "HH:mm:ss"). Hours past 24 stay as they are; nothing elapsed when
// negative or within the same second.
std::string FrmTmS(const DateTime& later, const DateTime& earlier, const UserDateFormats& formats);

// Date text in the user's format. mode[0] == '9': empty before 01.01.1951;
// mode[1] == '0': date and time (time left out at midnight), else the date alone.
// An invalid (NULL) date gives the empty text.
std::string DtStrOS(std::string_view mode, const DateTime& value, const UserDateFormats& formats);

// 01.01.1951 00:00:00: dates before it are "unset" in the blanking mode.
DateTime NullDateLimit();
