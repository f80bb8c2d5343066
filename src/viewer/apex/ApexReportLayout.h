// Tested by tests/viewer/apex/apexreportlayout_test.cpp
#pragma once

#include <string>
#include <vector>

// The two line builders of the APEX component reports. A report is a list of lines
// built here and handed to the source view once, when it is complete.

// Every report is this wide.
constexpr int kReportWidth = 80;

// A separator line of the given width with the title centred in dashes:
// "-<< title >>-" when strong, "--< title >--" otherwise; width dashes for an empty title.
// A title too long for the width gives the bracketed title alone, never cut.
std::string FrmLiniei(int width, const std::string& title, bool strong);

// Writes one labelled value into lines and returns the new block flag.
//   mode "2": the value; "3": lines cleared first, then as "2"; "4": the separator alone.
// A value of one line (after dropping its trailing control characters and blanks) is
// written as the label filled with '.' to labelWidth, a blank and the value, or bare
// when there is no label; a longer value (any break counts, a leading one or a lone
// CR too) is written as its lines under a separator.
// A separator precedes the value whenever the result is a block. skip writes nothing.
bool LdStrToMemo(int lineWidth, int labelWidth, const std::string& mode, const std::string& value,
                 std::vector<std::string>& lines, bool skip, bool blockBefore, bool strong, const std::string& label,
                 const std::string& title);

// The value split into lines at CR LF, CR or LF; a break at the very end adds no line.
std::vector<std::string> SplitReportLines(const std::string& value);
