// Tested by tests/platform/db/localdict/allviews_test.cpp
#pragma once

#include <set>
#include <string>
#include <vector>

// Which rows of a DBA_ table a session's ALL_ view shows, by Oracle's rules.
namespace db::localdict {

// One way another schema's row becomes visible in an ALL_ view. Lists are comma-separated.
struct VisibilityRule {
    const char* view;
    const char* objectTypes;  // the row's object types the rule covers; "" for every type
    const char* objectPrivs;  // an object grant of one of these on the row's object shows it; "*" any grant
    const char* systemPrivs;  // holding one of these shows it; "*" shows every row to everyone
};

// How an ALL_ view's row names its object for grants, and what else differs from its DBA_ table.
struct ViewShape {
    const char* view;
    const char* typeColumn;  // the row's object type ("" where the view holds one kind)
    const char* grantOwner;  // the granted object's owner and name
    const char* grantName;
    const char* columns;  // the view's columns where Oracle's differ ("" for all of the table's)
};

// The whole rule table (the reader checks it here; each rule has its test row).
const std::vector<VisibilityRule>& VisibilityRules();
const std::vector<ViewShape>& ViewShapes();

// What the session holds.
struct SessionRights {
    std::string user;
    std::set<std::string> grantees;  // the user, PUBLIC and every role reached
    std::set<std::string> privs;     // system privileges through any of them
    bool dictionaryAccess = false;   // SELECT ANY DICTIONARY (or the O7 setting): every row
    bool grantTable = false;         // DBA_TAB_PRIVS exists
};

// The SELECT that makes the ALL_ view allView from baseTable (columns as the table has
// them; ownerColumn empty when rows have no owner).
std::string AllViewSelect(const std::string& allView, const std::string& baseTable, const std::string& ownerColumn,
                          const std::vector<std::string>& columns, const SessionRights& rights);

}  // namespace db::localdict
