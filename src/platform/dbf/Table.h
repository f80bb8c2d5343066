// Tested by tests/platform/dbf/table_test.cpp
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dbf/TagKeys.h"

// dBase III table files (.DAT) with in-memory index tags.
//
// A table is a header, 32-byte field descriptors, fixed-length records (a
// deletion flag byte and the fields) and an end-of-file mark. Fields of type C
// hold blank-padded UTF-8 text, cut on a character boundary to the field's
// width in bytes; fields of type N hold right-aligned decimal text. The
// header's language byte records the UTF-8 encoding.
//
// Index tags are kept in memory, built from key expressions such as "NAME+TIP"
// (fields joined with their full width) or a single numeric field. Their
// definitions are written to an index file (our own format, read by nothing
// else) so the file's existence tells whether the tags were built. Every tag
// of the open index files follows every append and every post.
namespace dbf {

// Every failure of the layer: the message names the file.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldDef {
    std::string name;  // at most 10 characters, upper case
    char type = 'C';   // 'C' or 'N' (other types read as text)
    int length = 1;    // width in bytes
    int decimals = 0;
};

// Language byte of a table whose text is UTF-8.
constexpr unsigned char kLanguageUtf8 = 0xF0;

// Writes a new, empty table (replacing any file of that name).
void CreateTable(const std::string& path, const std::vector<FieldDef>& fields);

class Table {
public:
    explicit Table(std::string path);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& Path() const { return path_; }
    // The file name without its folder, and the folder with a trailing "/".
    std::string TableName() const;
    std::string DatabaseFolder() const;

    // Open reads the header and builds the tags of the listed index files.
    void Open();
    // Close writes the appended rows, the changes of rows and the row count into the
    // file; Flush writes them at once.
    void Close();
    void Flush();
    bool Active() const { return fd_ >= 0; }
    // Takes effect at the next Open: an exclusive lock, else a shared one.
    void SetExclusive(bool on) { exclusive_ = on; }
    bool Exclusive() const { return exclusive_; }
    unsigned char LanguageByte() const { return language_; }

    // Removes every row and empties the tags; the table must be open exclusively.
    void Zap();

    const std::vector<FieldDef>& Fields() const { return fields_; }
    bool HasField(std::string_view name) const;

    // Current row (or the row being edited). C fields lose their trailing blanks,
    // N fields are read as numbers (blank = 0).
    std::string FieldAsText(std::string_view name) const;
    long long FieldAsNumber(std::string_view name) const;
    // Only between Append or Edit and Post.
    void SetField(std::string_view name, std::string_view text);
    void SetFieldNumber(std::string_view name, long long value);

    void Append();
    void Edit();
    void Post();
    void Cancel();
    bool Editing() const { return mode_ != Mode::Browse; }

    std::uint32_t RecordCount() const { return count_; }
    // 1-based; 0 when there is no current row.
    std::uint32_t RecNo() const { return recNo_; }
    void SetRecNo(std::uint32_t recNo);

    // The index files opened with the table.
    const std::vector<std::string>& IndexFiles() const { return indexFiles_; }
    void ClearIndexFiles();
    // Adds an index file to the list; an open table builds its tags at once.
    void AddIndexFile(const std::string& indexPath);
    // Forgets the in-memory tags (the list of index files stays).
    void CloseIndexes();
    // Writes a tag into the index file (created when missing, a tag of the same
    // name replaced); an open table whose list holds the file builds it at once.
    void CreateTag(const std::string& indexPath, const std::string& tagName, const std::string& expression,
                   bool descending);
    // Rebuilds every tag of the listed index files from the rows.
    void Reindex();
    // Makes a tag the active order (empty name: record-number order).
    void SetActiveIndex(const std::string& tagName);
    const std::string& ActiveIndex() const { return activeName_; }
    std::vector<std::string> TagNames() const;

    // Exact search on the active tag; a missing key leaves the cursor on the
    // next row in tag order (or at the end). Text keys are padded with blanks to
    // the key's width; a numeric tag takes the number the text holds.
    bool Find(std::string_view key);
    bool FindNumber(double value);

    // Walk in the order of the active tag; deleted rows are skipped.
    void First();
    void Next();
    bool Eof() const { return eof_; }

private:
    struct Tag {
        std::string name;
        std::string expression;
        std::string file;
        bool descending = false;
        bool numeric = false;
        std::vector<int> fieldIdx;
        std::size_t keyLength = 0;
        bool built = false;  // keys are built from the rows when first needed
        TagKeys keys;
        explicit Tag(bool severalFields) : keys(severalFields) {}
    };
    enum class Mode { Browse, Edit, Append };

    int FieldIndex(std::string_view name) const;
    const FieldDef& FieldAt(int idx) const { return fields_[static_cast<std::size_t>(idx)]; }
    void RequireOpen(const char* what) const;
    void ReadHeader();
    void WriteCount();
    void ReadRecord(std::uint32_t recNo, std::string& buf) const;
    void WriteRecord(std::uint32_t recNo, const std::string& buf, bool atEnd);
    void WriteAppended() const;
    // Keeps the bytes a post changed in a row of the file; writes them, and reads them
    // into a row read back.
    void KeepChange(std::uint32_t recNo, const std::string& before, const std::string& after);
    void ApplyChanges(std::uint32_t recNo, std::string& row) const;
    void WriteChanges() const;
    // The key of a row, built in out (returned as a view of it).
    std::string_view KeyOf(const Tag& tag, std::string_view record, std::string& out) const;
    std::string TextKey(const Tag& tag, std::string_view padded) const;
    bool SameKey(const Tag& tag, std::string_view a, std::string_view b) const;
    std::unique_ptr<Tag> MakeTag(const std::string& name, const std::string& expression, const std::string& file,
                                 bool descending) const;
    void LoadIndexFile(const std::string& indexPath);
    void BuildKeys(const std::vector<Tag*>& tags) const;
    void BuildTags();
    bool Seek(const std::string& key);
    void Relocate();
    void LoadCurrent(std::uint32_t recNo);
    const std::string& Current() const;
    void SetEof();
    std::string Err(const std::string& what) const;
    [[noreturn]] void Fail(const std::string& what) const;

    std::string path_;
    int fd_ = -1;
    bool exclusive_ = false;
    unsigned char language_ = 0;
    std::vector<FieldDef> fields_;
    std::vector<std::size_t> offsets_;  // byte offset of each field inside a record
    std::map<std::string, int, std::less<>> byName_;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 0;
    std::uint32_t count_ = 0;

    std::vector<std::string> indexFiles_;
    std::vector<std::unique_ptr<Tag>> tags_;
    std::string activeName_;
    Tag* active_ = nullptr;
    TagKeys::iterator it_;
    bool relocate_ = false;  // it_ waits for the active tag's keys

    Mode mode_ = Mode::Browse;
    std::uint32_t recNo_ = 0;
    bool eof_ = true;
    mutable std::string current_;  // the current row's bytes, once read
    mutable bool loaded_ = false;
    bool countDirty_ = false;
    std::string edit_;                    // the row being appended or edited
    mutable std::string key_, otherKey_;  // keys being built
    // Appended rows not yet written (from row pendingFirst_ on, up to the last row):
    // they go to the file in blocks, and at the latest by Flush and Close, which
    // also write the row count the header announces.
    mutable std::string pending_;
    mutable std::uint32_t pendingFirst_ = 0;
    // Changed bytes of rows already in the file, by row: runs of a 2-byte offset, a
    // 2-byte length and the bytes, applied in order. They go to the file in one pass
    // of blocks (by Flush and Close, before the rows are read back for a rebuild, or
    // once they grow large): a walk that changes every row, as the list's numbering
    // does, costs a few block writes instead of one write per row.
    mutable std::unordered_map<std::uint32_t, std::string> changes_;
    mutable std::size_t changeBytes_ = 0;
    unsigned char stamp_[3] = {};  // date of this session's changes (YY MM DD)
};

}  // namespace dbf
