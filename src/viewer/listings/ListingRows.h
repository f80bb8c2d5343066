// Tested by tests/viewer/listings/joblisting_test.cpp
#pragma once

#include <string>

#include "platform/db/Db.h"

struct UserDateFormats;

// Reading the fields of a property listing's row.

// The column as text ("" for NULL).
std::string ColText(const db::Query& q, const std::string& column);
// The column as a whole number ("0" for NULL; a fraction is cut off). The digits
// are taken from the server's text, so a number of any length prints exactly.
std::string ColWhole(const db::Query& q, const std::string& column);
// A date column through the listing's date mode ("" for NULL).
std::string ColDate(const db::Query& q, const std::string& column, const char* mode, const UserDateFormats& formats);
