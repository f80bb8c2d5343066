/*
 * Defines the hit tables and their upkeep: the field layouts and table creation, the KEY0 keys
 * fitted to the column width, the index tags CreareIndex builds, emptying with ZapFiDbf, and
 * "<*n*>" references to long values. CreareIndex and ZapFiDbf both reopen the table exclusively
 * for their work and leave it open shared.
 */
#include "search/hits/HitTables.h"

#include <filesystem>

#include "core/state/AppState.h"
#include "core/util/TextUtil.h"
#include "platform/crypto/Crypto.h"
#include "platform/sys/Utf8Path.h"
#include "platform/text/Unicode.h"

namespace {

// KeyKeep + "#" + KeyHashChars is 206 + 1 + 31 = 238, which is KeyWidth, so a fitted key fills
// KEY0 exactly when the cut lands at byte 206.
constexpr std::size_t KeyKeep = 206;
constexpr std::size_t KeyHashChars = 31;

// 124 bits of the text's BLAKE2b hash, as 31 hex digits: keys nobody chose and keys
// made to collide alike stay apart.
std::string KeyHash(std::string_view text) { return crypto::HashHex(text, KeyHashChars); }

}  // namespace

std::vector<dbf::FieldDef> HitTableFields1() {
    return {
        {"OWNER", 'C', 168, 0}, {"KEY0", 'C', 238, 0},   {"NAME", 'C', 128, 0},   {"TIP", 'C', 30, 0},
        {"LINE", 'N', 10, 0},   {"CNTLIN", 'N', 10, 0},  {"NRRND", 'N', 10, 0},   {"T", 'C', 254, 0},
        {"FILTRU", 'C', 1, 0},  {"INS_SPL1", 'C', 1, 0}, {"INS_SPL2", 'C', 1, 0}, {"WRAPPED", 'C', 1, 0},
        {"TIP_S", 'C', 1, 0},   {"NMOB", 'C', 128, 0},
    };
}

std::vector<dbf::FieldDef> HitTableFields2() {
    return {
        {"APP_ID", 'C', 10, 0},   {"PAGE_ID", 'C', 10, 0}, {"SEQUENCE", 'C', 10, 0}, {"OBJ_ID", 'C', 20, 0},
        {"OBJNAME", 'C', 254, 0}, {"OBJTYPE", 'C', 64, 0}, {"US_TYPE", 'C', 64, 0},  {"TEXT", 'C', 200, 0},
        {"KEY0", 'C', 238, 0},    {"LINE", 'N', 10, 0},    {"CNTLIN", 'N', 10, 0},   {"NRRND", 'N', 10, 0},
        {"FILTRU", 'C', 1, 0},    {"INS_SPL1", 'C', 1, 0}, {"INS_SPL2", 'C', 1, 0},  {"WRAPPED", 'C', 1, 0},
        {"TIP_S", 'C', 2, 0},     {"TIP_F", 'C', 8, 0},
    };
}

void CreateHitTables(const std::string& folder) {
    std::filesystem::create_directories(sys::PathFromUtf8(folder));
    dbf::CreateTable(AddSlsh(folder) + "LSTBL1.DAT", HitTableFields1());
    dbf::CreateTable(AddSlsh(folder) + "LSTBL2.DAT", HitTableFields2());
}

std::string FitKey(std::string key) {
    if (key.size() <= KeyWidth)
        return key;
    // For example, a 300-byte key becomes its first whole characters within 206 bytes, then "#",
    // then 31 hash digits. An ASCII key gives exactly 238 bytes.
    std::string fitted = key.substr(0, utf8::CutPoint(key, KeyKeep));
    fitted += '#';
    fitted += KeyHash(key);
    return fitted;
}

std::string CodeKey(const Rec_Sel& rec) {
    // Trimming makes padded and unpadded column values give the same key; e.g. NAME "EMP ", TIP
    // "TABLE", NMOB "", OWNER "HR" gives "EMP@TABLE@@HR".
    return FitKey(Trim(rec.NAME) + "@" + Trim(rec.TIP) + "@" + Trim(rec.NMOB) + "@" + Trim(rec.OWNER));
}

std::string ApexKey(const Rec_Sel& rec) {
    return FitKey(std::to_string(rec.APP_ID) + "@" + std::to_string(rec.PAGE_ID) + "@" + Trim(rec.SEQUENCE) + "@" +
                  rec.TIP_S + "@" + Trim(rec.OBJ_ID));
}

std::string StoredTip(std::string_view tip) {
    if (tip == "MATERIALIZED VIEW")
        return "MVIEW";
    if (tip == "MATERIALIZED VIEW LOG")
        return "MVIEW LOG";
    return std::string(tip);
}

std::string IndexFilePath(const dbf::Table& table) {
    std::string name = table.TableName();
    // Only the part before the first "." is kept, and a name without "." is kept whole because
    // substr takes npos as the rest; e.g. "lstbl1.dat" gives "LSTBL1.CDX".
    name = utf8::Upper(name.substr(0, name.find('.')));
    return table.DatabaseFolder() + name + ".CDX";
}

std::string SortKeyExpression(bool apex, int option) {
    static const char* const code[] = {"NAME+TIP", "NAME+OWNER", "TIP+NAME", "TIP+OWNER", "OWNER+NAME", "OWNER+TIP"};
    static const char* const apexKeys[] = {
        "APP_ID+PAGE_ID+SEQUENCE+OBJTYPE+US_TYPE", "OBJTYPE+US_TYPE+APP_ID+PAGE_ID+SEQUENCE",
        "US_TYPE+OBJTYPE+APP_ID+PAGE_ID+SEQUENCE", "PAGE_ID+APP_ID+SEQUENCE+OBJTYPE+US_TYPE",
        "SEQUENCE+PAGE_ID+APP_ID+OBJTYPE+US_TYPE", "APP_ID+OBJTYPE+US_TYPE+PAGE_ID+SEQUENCE"};
    if (option < 1 || option > 6)
        option = 1;  // an unknown sort option sorts as the first
    return apex ? apexKeys[option - 1] : code[option - 1];
}

void CreareIndex(const OptionState& options, dbf::Table& table, std::string_view tag, int kind, bool rebuild,
                 int openMode) {
    const bool wasOpen = table.Active();
    const std::string indexPath = IndexFilePath(table);
    // A tag of up to two characters is a number to be prefixed ("1" becomes "Tag1"). A longer one,
    // such as "Tag2", is used as it is.
    const std::string tagName = tag.size() > 2 ? std::string(tag) : "Tag" + std::string(tag);

    rebuild = rebuild || !std::filesystem::exists(sys::PathFromUtf8(indexPath));
    if (rebuild) {
        table.ClearIndexFiles();  // before opening: a missing index file is no error here
        table.Open();
        std::error_code ec;
        // The error_code overload keeps a missing index file from throwing.
        std::filesystem::remove(sys::PathFromUtf8(indexPath), ec);
    }
    table.Close();
    table.SetExclusive(true);
    table.Open();
    if (!rebuild) {
        table.Reindex();
    } else {
        const bool apex = table.HasField("APP_ID");
        // The keys are descending unless the sort order option is exactly 1, so 0 and 2 both give
        // descending keys.
        const bool descending = (apex ? options.OptSortO_P2 : options.OptSortO_P1) != 1;
        // Kind 0 is the key tag, unless the sort tag is asked for: a sort option read
        // as 0 then sorts as option 1 instead of leaving the table without the tag.
        const bool sortTag = utf8::Upper(tagName) == "TAG2" || utf8::Upper(tagName) == "TAG3";
        if (kind == 0 && !sortTag) {
            table.CreateTag(indexPath, "Tag1", "KEY0", descending);
        } else {
            table.CreateTag(indexPath, "Tag2", SortKeyExpression(apex, kind), descending);
            // Tag2 and Tag3 are built together into the freshly removed file, so a rebuild for a
            // sort tag leaves that file without Tag1.
            table.CreateTag(indexPath, "Tag3", "NRRND", descending);
        }
    }
    table.AddIndexFile(indexPath);
    table.SetActiveIndex(tagName);

    table.Close();
    table.SetExclusive(false);
    table.Open();
    // openMode 2 restores the open state seen on entry. Any value other than 1 or 2 leaves the
    // table open in shared mode.
    if (openMode == 1 || (openMode == 2 && !wasOpen))
        table.Close();
}

void ZapFiDbf(dbf::Table& table) {
    table.Close();
    table.SetExclusive(true);
    table.Open();
    // Zap runs under exclusive access, and afterwards the table is always left open in shared
    // mode.
    table.Zap();
    table.Close();
    table.SetExclusive(false);
    table.Open();
}

std::string AddLongValue(LongValues& list, std::string text) {
    // The reference is part of a file hit's key: an equal value must get the same one,
    // or a second pass stores the same file again.
    return "<*" + std::to_string(list.Add(std::move(text))) + "*>";
}

std::string ResolveLongValue(const std::vector<std::string>& list, std::string_view column) {
    if (column.substr(0, 2) != "<*")
        return std::string(column);
    const std::size_t close = column.find("*>", 2);
    // An empty number ("<**>") and more than nine digits are both rejected, so the decimal value
    // below cannot overflow size_t.
    if (close == std::string_view::npos || close == 2 || close - 2 > 9)
        return std::string(column);
    std::size_t index = 0;
    for (char c : column.substr(2, close - 2)) {
        if (c < '0' || c > '9')
            return std::string(column);
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    // Only blanks may follow "*>", so "<*3*>  " resolves while "<*3*>x" stays text. An index past
    // the end of the list also stays text.
    if (!Trim(column.substr(close + 2)).empty() || index >= list.size())
        return std::string(column);
    return list[index];
}
