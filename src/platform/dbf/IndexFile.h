// Tested by tests/platform/dbf/table_test.cpp
#pragma once

#include <string>
#include <vector>

// The index file of a table: the definitions of its tags, one per line, between
// a header line and an end line that carries the tag count (so a cut file is
// recognised). The keys themselves are rebuilt from the rows when it is opened.
namespace dbf {

struct TagDef {
    std::string name;
    std::string expression;
    bool descending = false;
};

// Errors are dbf::Error; their text starts with tableMsg and names the file.
std::vector<TagDef> ReadIndexDefs(const std::string& indexPath, const std::string& tableMsg);
// Replaces the file as a whole (written beside it, then renamed).
void WriteIndexDefs(const std::string& indexPath, const std::vector<TagDef>& defs, const std::string& tableMsg);

}  // namespace dbf
