/*
 * Reads and writes the plain-text list of a table's index tag definitions: a header line, one
 * tab-separated TAG line per tag holding the name, the expression and A or D for the order, and an
 * END line with the tag count. ReadIndexDefs rejects a file whose header, lines or count do not
 * match. WriteIndexDefs writes a sibling .tmp file and renames it over the target.
 */
#include "platform/dbf/IndexFile.h"

#include <filesystem>
#include <fstream>

#include "platform/dbf/Table.h"
#include "platform/sys/Utf8Path.h"

namespace dbf {
namespace {

constexpr const char* kIndexMagic = "LORVANE-CDX 1";

}  // namespace

std::vector<TagDef> ReadIndexDefs(const std::string& indexPath, const std::string& tableMsg) {
    std::ifstream in(indexPath, std::ios::binary);
    if (!in)
        throw Error(tableMsg + "index file " + indexPath + " cannot be opened");
    std::vector<TagDef> defs;
    std::string line;
    if (!std::getline(in, line) || line != kIndexMagic)
        throw Error(tableMsg + "index file " + indexPath + " is not an index of this program");
    bool ended = false;
    while (std::getline(in, line)) {
        // Lines after END are never read. The count must equal the tags read so far, so a file
        // that lost TAG lines is caught.
        if (line.rfind("END ", 0) == 0) {
            if (line.substr(4) != std::to_string(defs.size()))
                throw Error(tableMsg + "index file " + indexPath + " is corrupt (tag count)");
            ended = true;
            break;
        }
        if (line.rfind("TAG\t", 0) != 0)
            throw Error(tableMsg + "index file " + indexPath + " is corrupt");
        // The name runs to the first tab after the prefix and the expression to the next tab. What
        // follows must be exactly A or D, so neither the name nor the expression can hold a tab.
        const std::size_t a = line.find('\t', 4);
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos || (line.substr(b + 1) != "A" && line.substr(b + 1) != "D"))
            throw Error(tableMsg + "index file " + indexPath + " is corrupt");
        defs.push_back({line.substr(4, a - 4), line.substr(a + 1, b - a - 1), line.substr(b + 1) == "D"});
    }
    // Without an END line the file was cut short.
    if (!ended)
        throw Error(tableMsg + "index file " + indexPath + " is truncated");
    return defs;
}

void WriteIndexDefs(const std::string& indexPath, const std::vector<TagDef>& defs, const std::string& tableMsg) {
    const std::string tmp = indexPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << kIndexMagic << '\n';
        for (const TagDef& d : defs)
            out << "TAG\t" << d.name << '\t' << d.expression << '\t' << (d.descending ? "D" : "A") << '\n';
        out << "END " << defs.size() << '\n';
        if (!out)
            throw Error(tableMsg + "index file " + indexPath + " cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(sys::PathFromUtf8(tmp), sys::PathFromUtf8(indexPath), ec);
    if (ec)
        throw Error(tableMsg + "index file " + indexPath + " cannot be written (" + ec.message() + ")");
}

}  // namespace dbf
