// Tested by tests/viewer/highlighter/scanner_test.cpp and wordlists_test.cpp
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The PL/SQL highlighter: a pure line scanner with its word table, attributes and
// extra word lists. It knows nothing of the views; a Qt adapter carries the range
// from line to line and applies the attributes.

enum class TSQLDialect : std::uint8_t {
    sqlStandard = 0,
    sqlInterbase6 = 1,
    sqlMSSQL7 = 2,
    sqlMySQL = 3,
    sqlOracle = 4,
    sqlSybase = 5,
    sqlIngres = 6,
    sqlMSSQL2K = 7,
};

// Token kinds, one byte per token.
enum TtkTokenKind : std::uint8_t {
    tkComment = 0,
    tkDatatype = 1,
    tkDefaultPackage = 2,
    tkException = 3,
    tkFunction = 4,
    tkIdentifier = 5,
    tkKey = 6,
    tkNull = 7,  // end of line
    tkNumber = 8,
    tkSpace = 9,
    tkPLSQL = 10,
    tkSQLPlus = 11,
    tkString = 12,
    tkSymbol = 13,
    tkTableName = 14,
    tkUnknown = 15,
    tkVariable = 16,
    tkConditionalComment = 17,
    tkDelimitedIdentifier = 18,
    tkSuplInd01 = 19,
    tkSuplInd02 = 20,
    tkSuplInd03 = 21,
    tkSuplInd04 = 22,
    tkSuplInd05 = 23,
};

// Range left at the end of a line and handed to the next one.
enum TRangeState : std::uint8_t {
    rsUnknown = 0,
    rsComment = 1,
    rsString = 2,
    rsConditionalComment = 3,
};

// Default-attribute categories asked for by editors.
enum TSynDefaultCategory : int {
    SYN_ATTR_COMMENT = 0,
    SYN_ATTR_IDENTIFIER = 1,
    SYN_ATTR_KEYWORD = 2,
    SYN_ATTR_STRING = 3,
    SYN_ATTR_WHITESPACE = 4,
    SYN_ATTR_SYMBOL = 5,
};

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TSynGR001Syn;

// One paint attribute. Colours are $00BBGGRR; no colour means the view's own.
class SynHighlighterAttributes {
public:
    SynHighlighterAttributes(std::string name, std::uint8_t style, TSynGR001Syn* owner)
        : name_(std::move(name)), style_(style), owner_(owner) {}

    const std::string& Name() const { return name_; }
    std::optional<std::uint32_t> Foreground() const { return foreground_; }
    std::optional<std::uint32_t> Background() const { return background_; }
    std::uint8_t Style() const { return style_; }

    void SetForeground(std::optional<std::uint32_t> c);
    void SetBackground(std::optional<std::uint32_t> c);
    void SetStyle(std::uint8_t style);
    void Assign(const SynHighlighterAttributes& other);

    // Nothing set: painting it changes nothing.
    bool IsPlain() const { return !foreground_ && !background_ && style_ == 0; }

private:
    std::string name_;
    std::optional<std::uint32_t> foreground_;
    std::optional<std::uint32_t> background_;
    std::uint8_t style_;
    TSynGR001Syn* owner_;
};

// The word table: 256 hash slots, each a chain ordered by ascending length.
class SynHashTable {
public:
    struct Entry {
        std::string word;
        std::uint32_t length = 0;
        std::uint8_t kind = 0;
        bool exact = false;  // extra-list word: compared by its real characters
    };

    // The identifier flags and hash values in use (the ordinary pair or the '@' pair).
    void UseTables(const bool* identTable, const std::uint8_t* hashTable);
    void Clear();
    // Takes out the extra-list words, the built-in ones stay.
    void ClearExtras();

    // Word hash and length of the identifier run at text[pos...].
    std::uint8_t Hash(std::string_view text, std::size_t pos, std::size_t& length) const;

    // A built-in word: a repeated word throws std::invalid_argument
    // ("Keyword "%s" already in list").
    void AddKeyword(std::string_view word, std::uint8_t kind);
    // An extra-list word: skipped when its chain already holds it (case-insensitively).
    // Returns whether it was added.
    bool AddExtra(std::string_view word, std::uint8_t kind);

    // Kind of the identifier run of the given length at text[pos...]; tkIdentifier when unknown.
    std::uint8_t Lookup(std::string_view text, std::size_t pos, std::size_t length, std::uint8_t hash) const;

    std::size_t Count() const { return count_; }

private:
    void Insert(Entry e, std::uint8_t hash);

    std::array<std::vector<Entry>, 256> slots_{};
    const bool* ident_ = nullptr;
    const std::uint8_t* hash_ = nullptr;
    std::size_t count_ = 0;
};

// One extra word list (`TableNames`, `SuplInd01` .. `SuplInd05`). Every change
// rebuilds the owner's word table.
class SynWordList {
public:
    explicit SynWordList(TSynGR001Syn* owner) : owner_(owner) {}
    const std::vector<std::string>& Items() const { return items_; }
    std::size_t Count() const { return items_.size(); }
    void Clear();                                        // one rebuild when it held words
    void Add(const std::string& word);                   // one rebuild
    void Assign(const std::vector<std::string>& items);  // one rebuild, whatever the count

private:
    std::vector<std::string> items_;
    TSynGR001Syn* owner_;
};

class TSynGR001Syn {
public:
    struct Token {
        std::uint8_t kind;
        std::uint32_t start;   // byte offset in the line
        std::uint32_t length;  // bytes
    };

    TSynGR001Syn();
    ~TSynGR001Syn();
    TSynGR001Syn(const TSynGR001Syn&) = delete;
    TSynGR001Syn& operator=(const TSynGR001Syn&) = delete;

    // Copies attributes and dialect from another highlighter.
    void Assign(const TSynGR001Syn& other);

    // --- attributes, in the order of the published properties
    SynHighlighterAttributes& CommentAttri() { return *attrs_[0]; }
    SynHighlighterAttributes& ConditionalCommentAttri() { return *attrs_[1]; }
    SynHighlighterAttributes& DataTypeAttri() { return *attrs_[2]; }
    SynHighlighterAttributes& DefaultPackageAttri() { return *attrs_[3]; }
    SynHighlighterAttributes& DelimitedIdentifierAttri() { return *attrs_[4]; }
    SynHighlighterAttributes& ExceptionAttri() { return *attrs_[5]; }
    SynHighlighterAttributes& FunctionAttri() { return *attrs_[6]; }
    SynHighlighterAttributes& IdentifierAttri() { return *attrs_[7]; }
    SynHighlighterAttributes& KeyAttri() { return *attrs_[8]; }
    SynHighlighterAttributes& NumberAttri() { return *attrs_[9]; }
    SynHighlighterAttributes& PLSQLAttri() { return *attrs_[10]; }
    SynHighlighterAttributes& SpaceAttri() { return *attrs_[11]; }
    SynHighlighterAttributes& SQLPlusAttri() { return *attrs_[12]; }
    SynHighlighterAttributes& StringAttri() { return *attrs_[13]; }
    SynHighlighterAttributes& SymbolAttri() { return *attrs_[14]; }
    SynHighlighterAttributes& TableNameAttri() { return *attrs_[15]; }
    SynHighlighterAttributes& SuplInd01Attri() { return *attrs_[16]; }
    SynHighlighterAttributes& SuplInd02Attri() { return *attrs_[17]; }
    SynHighlighterAttributes& SuplInd03Attri() { return *attrs_[18]; }
    SynHighlighterAttributes& SuplInd04Attri() { return *attrs_[19]; }
    SynHighlighterAttributes& SuplInd05Attri() { return *attrs_[20]; }
    SynHighlighterAttributes& VariableAttri() { return *attrs_[21]; }

    // Attributes by number: their names sorted without regard to case.
    int AttrCount() const { return static_cast<int>(sorted_.size()); }
    SynHighlighterAttributes* Attribute(int n) const;
    SynHighlighterAttributes* DefaultAttribute(int category);
    // The attribute that paints a token kind (none for the end of line).
    const SynHighlighterAttributes* TokenAttribute(std::uint8_t kind) const { return byKind_[kind]; }

    // --- extra word lists
    SynWordList& TableNames() { return *lists_[0]; }
    SynWordList& SuplInd01() { return *lists_[1]; }
    SynWordList& SuplInd02() { return *lists_[2]; }
    SynWordList& SuplInd03() { return *lists_[3]; }
    SynWordList& SuplInd04() { return *lists_[4]; }
    SynWordList& SuplInd05() { return *lists_[5]; }

    TSQLDialect SQLDialect() const { return dialect_; }
    void SetSQLDialect(TSQLDialect d);

    // Called after the word table or an attribute changed (one listener: the adapter).
    void SetOnChange(std::function<void()> f) { onChange_ = std::move(f); }

    // --- what an editor asks
    static const char* LanguageName() { return "SQL"; }
    static const char* DefaultFilterText() { return "SQL Files (*.sql)|*.sql"; }
    const std::string& DefaultFilter() const { return filter_; }
    void SetDefaultFilter(std::string f) { filter_ = std::move(f); }
    bool IsFilterStored() const { return filter_ != DefaultFilterText(); }
    std::string SampleSource() const { return {}; }
    // Word characters of the dialect (ASCII and Latin-1 code units).
    bool IsIdentChar(unsigned char c) const;
    bool IsKeyword(std::string_view word) const;

    void SetLine(std::string_view line, int lineNumber);
    void Next();
    bool GetEol() const { return tokenKind_ == tkNull; }
    TRangeState GetRange() const { return range_; }
    void SetRange(TRangeState r) { range_ = r; }
    void ResetRange() { range_ = rsUnknown; }
    std::string_view GetToken() const { return line_.substr(tokenPos_, run_ - tokenPos_); }
    std::uint8_t GetTokenKind() const { return tokenKind_; }
    const SynHighlighterAttributes* GetTokenAttribute() const { return byKind_[tokenKind_]; }
    std::size_t GetTokenPos() const { return tokenPos_; }

    // Scans one line from the given range; appends its tokens (without the end of
    // line) to out and returns the range at its end.
    TRangeState ScanLine(std::string_view line, TRangeState start, std::vector<Token>& out);
    // The range at the end of a line scanned from the given range, tokens untold.
    TRangeState EndRange(std::string_view line, TRangeState start);

    // Counts the changes that may change the ranges of a text: of the dialect, which
    // decides the characters of a word and the words that make the rest of a line a
    // comment. The extra lists never do: they add no comment word and replace no
    // built-in word, so a new find word leaves every range as it was.
    std::uint32_t RangeRevision() const { return rangeRevision_; }

    // Rebuilds the word table from the built-in lists and the six extra lists. The
    // built-in words depend on the dialect alone: they are kept while it stays.
    void RebuildWordTable();
    const SynHashTable& WordTable() const { return table_; }

    // Attribute or list change: tell the listener.
    void DefHighlightChange();

private:
    using Rule = void (TSynGR001Syn::*)();
    void MakeDispatch();
    std::uint8_t IdentKind();

    void AndSymbolProc();
    void AsciiCharProc();
    void CRProc();
    void EqualProc();
    void GreaterProc();
    void IdentProc();
    void LFProc();
    void LowerProc();
    void MinusProc();
    void HashProc();
    void NullProc();
    void NumberProc();
    void OrSymbolProc();
    void PlusProc();
    void SlashProc();
    void SpaceProc();
    void StringProc();
    void SymbolProc();
    void SymbolAssignProc();
    void VariableProc();
    void UnknownProc();
    void BracketProc();
    void BackQuoteProc();
    void AnsiCProc();
    void CommentBody();
    void QuotedNameProc(char close);
    void JoinedSymbolProc(char a, char b);

    char At(std::size_t i) const { return i < line_.size() ? line_[i] : '\0'; }

    TRangeState range_ = rsUnknown;
    std::string_view line_;
    int lineNumber_ = 0;
    std::array<Rule, 256> dispatch_{};
    std::size_t run_ = 0;
    std::size_t tokenPos_ = 0;
    std::uint8_t tokenKind_ = tkNull;
    SynHashTable table_;
    std::array<std::unique_ptr<SynWordList>, 6> lists_;
    TSQLDialect dialect_ = TSQLDialect::sqlStandard;
    std::array<std::unique_ptr<SynHighlighterAttributes>, 22> attrs_;
    std::vector<SynHighlighterAttributes*> sorted_;
    std::array<SynHighlighterAttributes*, 24> byKind_{};
    const bool* ident_ = nullptr;
    const std::uint8_t* hash_ = nullptr;
    std::string filter_;
    std::function<void()> onChange_;
    int updating_ = 0;  // construction: no notifications yet
    std::uint32_t rangeRevision_ = 0;
    std::uint32_t builtInRevision_ = ~std::uint32_t{0};  // of the dialect the built-in words are for
};
