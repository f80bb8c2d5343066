/*
 * Turns one column of the current query row into listing text: as it came, as a whole number cut
 * at the first dot or comma, or as a date through the listing's date formatting.
 */
#include "viewer/listings/ListingRows.h"

#include "core/util/TextUtil.h"
#include "search/load/Listing.h"

std::string ColText(const db::Query& q, const std::string& column) { return q.FieldByName(column).AsString(); }

std::string ColWhole(const db::Query& q, const std::string& column) {
    const db::Field f = q.FieldByName(column);
    if (f.IsNull())
        return "0";
    std::string text = Trim(f.AsString());
    // Either separator counts as the decimal point, so "12,5" and "12.5" both give "12"; a text
    // like "-.5" leaves a lone "-", which becomes "0".
    const std::size_t dot = text.find_first_of(".,");
    if (dot != std::string::npos)
        text.erase(dot);
    if (text.empty() || text == "-")
        return "0";
    return text;
}

std::string ColDate(const db::Query& q, const std::string& column, const char* mode, const UserDateFormats& formats) {
    return ListingDate(mode, q.FieldByName(column).AsDateTime(), formats);
}
