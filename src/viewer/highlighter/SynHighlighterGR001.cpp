/*
 * Scans SQL text one line at a time into tokens for highlighting. A 256-entry dispatch table picks
 * a rule from each token's first byte, and a range state carries open comments and strings from
 * one line to the next. Identifiers are classified through SynHashTable, which holds the dialect's
 * built-in words plus the six extra lists; changing a list or the dialect rebuilds that table.
 * Attribute or table changes notify the single listener unless updating_ is raised. Callers set
 * the range, then call SetLine and Next until GetEol, or use ScanLine and EndRange, which run that
 * loop for them.
 */
#include "viewer/highlighter/SynHighlighterGR001.h"

#include <algorithm>

#include "platform/text/Ascii.h"
#include "platform/text/Unicode.h"
#include "viewer/highlighter/SynHighlighterGR001Words.h"

namespace {

// Identifier flags and hash values shared by every instance: the ordinary pair and
// the pair where '@' belongs to words.
struct SharedTables {
    bool ident[256] = {};
    std::uint8_t hash[256] = {};
    bool identAt[256] = {};
    std::uint8_t hashAt[256] = {};

    // Builds the ordinary pair first. Word characters are ASCII letters, digits, '_', '#' and '$'.
    // In hash, '_' gets 1 and each letter gets 2..27 with both cases equal, so 'a' and 'A' hash
    // alike; every other byte gets 0.
    SharedTables() {
        for (int c = 0; c < 256; ++c) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            ident[c] = letter || (c >= '0' && c <= '9') || c == '_' || c == '#' || c == '$';
            if (c == '_')
                hash[c] = 1;
            else if (c >= 'a' && c <= 'z')
                hash[c] = static_cast<std::uint8_t>(c - 'a' + 2);
            else if (c >= 'A' && c <= 'Z')
                hash[c] = static_cast<std::uint8_t>(c - 'A' + 2);
        }
        std::copy(std::begin(ident), std::end(ident), std::begin(identAt));
        std::copy(std::begin(hash), std::end(hash), std::begin(hashAt));
        // The '@' pair differs only in '@', which becomes a word character with a hash value of
        // its own, past the letters' 2..27.
        identAt[static_cast<unsigned char>('@')] = true;
        hashAt[static_cast<unsigned char>('@')] = 28;
    }
};

const SharedTables& Tables() {
    // Built on first use and then shared by every highlighter; the ident and hash pointers handed
    // out elsewhere point into this one object.
    static const SharedTables t;
    return t;
}

unsigned char U(char c) { return static_cast<unsigned char>(c); }

bool IsMs(TSQLDialect d) { return d == TSQLDialect::sqlMSSQL7 || d == TSQLDialect::sqlMSSQL2K; }

}  // namespace

// ---------------------------------------------------------------- attributes

void SynHighlighterAttributes::SetForeground(std::optional<std::uint32_t> c) {
    // Each setter notifies the owner only when the value really changes, so setting the same
    // colour twice raises no change event.
    if (foreground_ == c)
        return;
    foreground_ = c;
    owner_->DefHighlightChange();
}

void SynHighlighterAttributes::SetBackground(std::optional<std::uint32_t> c) {
    if (background_ == c)
        return;
    background_ = c;
    owner_->DefHighlightChange();
}

void SynHighlighterAttributes::SetStyle(std::uint8_t style) {
    if (style_ == style)
        return;
    style_ = style;
    owner_->DefHighlightChange();
}

void SynHighlighterAttributes::Assign(const SynHighlighterAttributes& other) {
    // All three fields are compared first, so copying an equal attribute raises no notification
    // and a real copy raises exactly one.
    if (foreground_ == other.foreground_ && background_ == other.background_ && style_ == other.style_)
        return;
    foreground_ = other.foreground_;
    background_ = other.background_;
    style_ = other.style_;
    owner_->DefHighlightChange();
}

// ---------------------------------------------------------------- word table

void SynHashTable::UseTables(const bool* identTable, const std::uint8_t* hashTable) {
    ident_ = identTable;
    hash_ = hashTable;
}

void SynHashTable::Clear() {
    for (auto& chain : slots_)
        chain.clear();
    count_ = 0;
}

void SynHashTable::ClearExtras() {
    for (auto& chain : slots_) {
        // remove_if moves the built-in entries forward in their original order, so each chain
        // stays sorted by length; the removed tail is subtracted from count_.
        const auto extras = std::remove_if(chain.begin(), chain.end(), [](const Entry& e) { return e.exact; });
        count_ -= static_cast<std::size_t>(chain.end() - extras);
        chain.erase(extras, chain.end());
    }
}

// Hashes the run of word characters from pos by doubling and adding each character's value,
// keeping the low 8 bits. For example, "ab" gives 2*0+2 = 2, then 2*2+3 = 7. UseTables must have
// been called first, since ident_ and hash_ start null. An empty run gives length 0 and hash 0.
std::uint8_t SynHashTable::Hash(std::string_view text, std::size_t pos, std::size_t& length) const {
    std::uint32_t h = 0;
    std::size_t i = pos;
    while (i < text.size() && ident_[U(text[i])]) {
        h = 2 * h + hash_[U(text[i])];
        ++i;
    }
    length = i - pos;
    return static_cast<std::uint8_t>(h & 0xFF);
}

void SynHashTable::Insert(Entry e, std::uint8_t hash) {
    auto& chain = slots_[hash];
    // Inserts before the first longer entry, so equal-length entries keep the order they were
    // added in and Lookup can stop at the first longer one.
    const auto at = std::find_if(chain.begin(), chain.end(), [&](const Entry& x) { return x.length > e.length; });
    chain.insert(at, std::move(e));
    ++count_;
}

void SynHashTable::AddKeyword(std::string_view word, std::uint8_t kind) {
    std::size_t len = 0;
    const std::uint8_t h = Hash(word, 0, len);
    const std::string up = utf8::Upper(word);
    // A duplicate can only share the word's hash slot, so only that chain is checked, ignoring
    // case through utf8::Upper.
    for (const Entry& x : slots_[h])
        if (utf8::Upper(x.word) == up)
            throw std::invalid_argument("Keyword \"" + x.word + "\" already in list");
    Insert(Entry{std::string(word), static_cast<std::uint32_t>(word.size()), kind, false}, h);
}

bool SynHashTable::AddExtra(std::string_view word, std::uint8_t kind) {
    std::size_t len = 0;
    const std::uint8_t h = Hash(word, 0, len);
    const std::string up = utf8::Upper(word);
    // Unlike AddKeyword, a clash is skipped silently: an extra word spelt like a built-in one, in
    // any case, keeps the built-in kind.
    for (const Entry& x : slots_[h])
        if (utf8::Upper(x.word) == up)
            return false;
    Insert(Entry{std::string(word), static_cast<std::uint32_t>(word.size()), kind, true}, h);
    return true;
}

std::uint8_t SynHashTable::Lookup(std::string_view text, std::size_t pos, std::size_t length, std::uint8_t hash) const {
    const std::uint8_t* folded = Tables().hash;
    for (const Entry& e : slots_[hash]) {
        // Chains ascend by length, so once an entry is longer than the run, no later entry can
        // match.
        if (e.length > length)
            break;
        if (e.length != length)
            continue;
        bool same = true;
        if (e.exact) {
            // Words of the extra lists match by their real characters, in any case.
            for (std::size_t i = 0; i < length && same; ++i)
                same = ascii::Upper(text[pos + i]) == ascii::Upper(e.word[i]);
        } else {
            // Built-in words compare through the shared hash values, which treat a letter's upper
            // and lower case alike.
            for (std::size_t i = 0; i < length && same; ++i)
                same = folded[U(text[pos + i])] == folded[U(e.word[i])];
        }
        if (same)
            return e.kind;
    }
    return tkIdentifier;
}

// ---------------------------------------------------------------- word lists

void SynWordList::Clear() {
    // An empty list is left alone, so clearing it twice rebuilds nothing.
    if (items_.empty())
        return;
    items_.clear();
    owner_->RebuildWordTable();
}

void SynWordList::Add(const std::string& word) {
    items_.push_back(word);
    owner_->RebuildWordTable();
}

void SynWordList::Assign(const std::vector<std::string>& items) {
    items_ = items;
    owner_->RebuildWordTable();
}

// ---------------------------------------------------------------- highlighter

TSynGR001Syn::TSynGR001Syn() {
    // Held above zero for the whole constructor, so RebuildWordTable and the attribute setup raise
    // no change notification.
    ++updating_;
    for (auto& l : lists_)
        l = std::make_unique<SynWordList>(this);
    struct Def {
        const char* name;
        std::uint8_t style;
    };
    // Names and default styles follow the accessors' indexes into attrs_; for example, kDefs[8],
    // "Reserved Word" in bold, is KeyAttri.
    static constexpr Def kDefs[22] = {
        {"Comment", fsItalic},
        {"Conditional Comment", fsItalic},
        {"Data Type", fsBold},
        {"Default Packages", fsBold},
        {"Delimited Identifier", 0},
        {"Exception", fsItalic},
        {"Function", fsBold},
        {"Identifier", 0},
        {"Reserved Word", fsBold},
        {"Number", 0},
        {"PL/SQL Reserved Word", fsBold},
        {"Space", 0},
        {"SQL*Plus Command", fsBold},
        {"String", 0},
        {"Symbol", 0},
        {"Table Name", 0},
        {"SuplInd01", 0},
        {"SuplInd02", 0},
        {"SuplInd03", 0},
        {"SuplInd04", 0},
        {"SuplInd05", 0},
        {"Variable", 0},
    };
    for (std::size_t i = 0; i < attrs_.size(); ++i)
        attrs_[i] = std::make_unique<SynHighlighterAttributes>(kDefs[i].name, kDefs[i].style, this);
    for (auto& a : attrs_)
        sorted_.push_back(a.get());
    // A stable sort on lower-cased names gives the numbering that Attribute(n) uses, independent
    // of the order in attrs_.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](auto* a, auto* b) { return utf8::Lower(a->Name()) < utf8::Lower(b->Name()); });
    // Indexed by token kind 0 to 23. tkNull (7) paints nothing, and tkUnknown (15) shares the
    // Identifier attribute with tkIdentifier.
    byKind_ = {&CommentAttri(),
               &DataTypeAttri(),
               &DefaultPackageAttri(),
               &ExceptionAttri(),
               &FunctionAttri(),
               &IdentifierAttri(),
               &KeyAttri(),
               nullptr,
               &NumberAttri(),
               &SpaceAttri(),
               &PLSQLAttri(),
               &SQLPlusAttri(),
               &StringAttri(),
               &SymbolAttri(),
               &TableNameAttri(),
               &IdentifierAttri(),
               &VariableAttri(),
               &ConditionalCommentAttri(),
               &DelimitedIdentifierAttri(),
               &SuplInd01Attri(),
               &SuplInd02Attri(),
               &SuplInd03Attri(),
               &SuplInd04Attri(),
               &SuplInd05Attri()};
    // Dispatch must exist before any scan, and RebuildWordTable comes last because it needs
    // dialect_. Since builtInRevision_ starts unequal to rangeRevision_, this first call loads the
    // built-in words and the identifier tables.
    MakeDispatch();
    filter_ = DefaultFilterText();
    range_ = rsUnknown;
    dialect_ = TSQLDialect::sqlStandard;
    RebuildWordTable();
    --updating_;
}

TSynGR001Syn::~TSynGR001Syn() { onChange_ = nullptr; }

void TSynGR001Syn::Assign(const TSynGR001Syn& other) {
    if (&other == this)
        return;
    // Attribute copies run while updating_ is raised, so their individual notifications are
    // suppressed. One notification follows, either from SetSQLDialect's rebuild or from
    // DefHighlightChange directly. Word lists are not copied.
    ++updating_;
    for (std::size_t i = 0; i < attrs_.size(); ++i)
        attrs_[i]->Assign(*other.attrs_[i]);
    filter_ = other.filter_;
    --updating_;
    if (dialect_ != other.dialect_)
        SetSQLDialect(other.dialect_);
    else
        DefHighlightChange();
}

SynHighlighterAttributes* TSynGR001Syn::Attribute(int n) const {
    if (n < 0 || n >= AttrCount())
        return nullptr;
    return sorted_[static_cast<std::size_t>(n)];
}

SynHighlighterAttributes* TSynGR001Syn::DefaultAttribute(int category) {
    switch (category) {
        case SYN_ATTR_COMMENT: return &CommentAttri();
        case SYN_ATTR_IDENTIFIER: return &IdentifierAttri();
        case SYN_ATTR_KEYWORD: return &KeyAttri();
        case SYN_ATTR_STRING: return &StringAttri();
        case SYN_ATTR_WHITESPACE: return &SpaceAttri();
        case SYN_ATTR_SYMBOL: return &SymbolAttri();
        default: return nullptr;
    }
}

void TSynGR001Syn::SetSQLDialect(TSQLDialect d) {
    if (d == dialect_)
        return;
    dialect_ = d;
    // Bumping the revision makes RebuildWordTable discard and reload the built-in words and switch
    // the identifier tables for the new dialect.
    ++rangeRevision_;
    RebuildWordTable();
}

void TSynGR001Syn::DefHighlightChange() {
    // Stays silent while updating_ is above zero or no listener is set.
    if (updating_ == 0 && onChange_)
        onChange_();
}

bool TSynGR001Syn::IsIdentChar(unsigned char c) const {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'))
        return true;
    // Latin-1 letters: 0xC0 to 0xFF, except the multiplication and division signs at 0xD7 and
    // 0xF7.
    if ((c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || c >= 0xF8)
        return true;
    // '@' counts only in the two MS SQL dialects, and '#' and '$' only in Oracle.
    if (c == '@' && IsMs(dialect_))
        return true;
    return (c == '#' || c == '$') && dialect_ == TSQLDialect::sqlOracle;
}

bool TSynGR001Syn::IsKeyword(std::string_view word) const {
    std::size_t len = 0;
    const std::uint8_t h = table_.Hash(word, 0, len);
    // Only the keyword kinds count; a comment word, a SQL*Plus command or an extra-list word
    // returns false.
    switch (table_.Lookup(word, 0, len, h)) {
        case tkDatatype:
        case tkDefaultPackage:
        case tkException:
        case tkFunction:
        case tkKey:
        case tkPLSQL: return true;
        default: return false;
    }
}

void TSynGR001Syn::RebuildWordTable() {
    if (builtInRevision_ == rangeRevision_) {
        // Extra words never take a built-in word's place: they go after them, as in a
        // table built anew.
        table_.ClearExtras();
    } else {
        builtInRevision_ = rangeRevision_;
        table_.Clear();
        const SharedTables& t = Tables();
        // The MS SQL dialects use the '@' tables, so "@@name" hashes and scans as one word.
        if (IsMs(dialect_)) {
            ident_ = t.identAt;
            hash_ = t.hashAt;
        } else {
            ident_ = t.ident;
            hash_ = t.hash;
        }
        table_.UseTables(ident_, hash_);

        auto addList = [this](const char* text, std::uint8_t kind) {
            const std::string_view s(text);
            std::size_t i = 0;
            while (i < s.size()) {
                // Splits the built-in word text on runs of the dialect's non-word characters; a
                // word repeated across the lists throws from AddKeyword.
                while (i < s.size() && !IsIdentChar(U(s[i])))
                    ++i;
                const std::size_t start = i;
                while (i < s.size() && IsIdentChar(U(s[i])))
                    ++i;
                if (i > start)
                    table_.AddKeyword(s.substr(start, i - start), kind);
            }
        };
        // Only the Oracle dialect carries built-in words in this class; the others are
        // never run by the program.
        if (dialect_ == TSQLDialect::sqlOracle) {
            addList(gr001::kOracleReservedWords, tkKey);
            addList(gr001::kOracleDataTypes, tkDatatype);
            addList(gr001::kOracleExceptions, tkException);
            addList(gr001::kOracleFunctions, tkFunction);
            addList(gr001::kOracleCommentWords, tkComment);
            addList(gr001::kOracleDefaultPackages, tkDefaultPackage);
            addList(gr001::kOraclePlsqlWords, tkPLSQL);
            addList(gr001::kOracleSqlPlusWords, tkSQLPlus);
        }
    }
    static constexpr std::uint8_t kListKinds[6] = {tkTableName, tkSuplInd01, tkSuplInd02,
                                                   tkSuplInd03, tkSuplInd04, tkSuplInd05};
    // Extras go in after the built-in words, list by list with TableNames first, so a word found
    // in two extra lists keeps the kind of the earlier list.
    for (std::size_t k = 0; k < lists_.size(); ++k)
        for (const std::string& item : lists_[k]->Items())
            table_.AddExtra(item, kListKinds[k]);
    DefHighlightChange();
}

// ---------------------------------------------------------------- scanning

void TSynGR001Syn::MakeDispatch() {
    // Maps every byte to a rule. NUL ends the line, LF and CR get their own rules, and other
    // control bytes and space are whitespace. ASCII letters and '_' start identifiers, digits
    // start numbers, and bytes from 0x80 up fall to UnknownProc.
    for (int c = 0; c < 256; ++c) {
        Rule r = &TSynGR001Syn::UnknownProc;
        if (c == 0)
            r = &TSynGR001Syn::NullProc;
        else if (c == 10)
            r = &TSynGR001Syn::LFProc;
        else if (c == 13)
            r = &TSynGR001Syn::CRProc;
        else if (c <= 32)
            r = &TSynGR001Syn::SpaceProc;
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
            r = &TSynGR001Syn::IdentProc;
        else if (c >= '0' && c <= '9')
            r = &TSynGR001Syn::NumberProc;
        else {
            switch (c) {
                case '\'': r = &TSynGR001Syn::StringProc; break;
                case '"': r = &TSynGR001Syn::AsciiCharProc; break;
                case '-': r = &TSynGR001Syn::MinusProc; break;
                case '/': r = &TSynGR001Syn::SlashProc; break;
                case '#': r = &TSynGR001Syn::HashProc; break;
                case ':':
                case '@': r = &TSynGR001Syn::VariableProc; break;
                case '[': r = &TSynGR001Syn::BracketProc; break;
                case '`': r = &TSynGR001Syn::BackQuoteProc; break;
                case '=': r = &TSynGR001Syn::EqualProc; break;
                case '>': r = &TSynGR001Syn::GreaterProc; break;
                case '<': r = &TSynGR001Syn::LowerProc; break;
                case '+': r = &TSynGR001Syn::PlusProc; break;
                case '&': r = &TSynGR001Syn::AndSymbolProc; break;
                case '|': r = &TSynGR001Syn::OrSymbolProc; break;
                case '!':
                case '%':
                case '*':
                case '^': r = &TSynGR001Syn::SymbolAssignProc; break;
                case '(':
                case ')':
                case ',':
                case '.':
                case ';':
                case '?':
                case ']':
                case '{':
                case '}':
                case '~': r = &TSynGR001Syn::SymbolProc; break;
                default: break;  // '$', backslash, 127 and above
            }
        }
        dispatch_[static_cast<std::size_t>(c)] = r;
    }
}

void TSynGR001Syn::SetLine(std::string_view line, int lineNumber) {
    // A NUL ends the line as it would a C string.
    const std::size_t nul = line.find('\0');
    line_ = nul == std::string_view::npos ? line : line.substr(0, nul);
    lineNumber_ = lineNumber;
    run_ = 0;
    // Scans the first token at once, so the current token is already valid after SetLine.
    Next();
}

void TSynGR001Syn::Next() {
    tokenPos_ = run_;
    // An open comment or string from the line before takes precedence over the first byte's rule.
    switch (range_) {
        case rsComment:
        case rsConditionalComment: AnsiCProc(); break;
        case rsString: StringProc(); break;
        default: (this->*dispatch_[U(At(run_))])(); break;
    }
}

TRangeState TSynGR001Syn::ScanLine(std::string_view line, TRangeState start, std::vector<Token>& out) {
    SetRange(start);
    SetLine(line, 0);
    // Each pass records the current token before advancing; the final NUL token sets GetEol and is
    // not recorded.
    while (!GetEol()) {
        out.push_back(
            Token{tokenKind_, static_cast<std::uint32_t>(tokenPos_), static_cast<std::uint32_t>(run_ - tokenPos_)});
        Next();
    }
    return range_;
}

TRangeState TSynGR001Syn::EndRange(std::string_view line, TRangeState start) {
    SetRange(start);
    SetLine(line, 0);
    while (!GetEol())
        Next();
    return range_;
}

std::uint8_t TSynGR001Syn::IdentKind() {
    std::size_t len = 0;
    // Looks up the whole word-character run starting at run_ and moves past it, whatever kind it
    // turns out to be.
    const std::uint8_t h = table_.Hash(line_, run_, len);
    const std::uint8_t kind = table_.Lookup(line_, run_, len, h);
    run_ += len;
    return kind;
}

void TSynGR001Syn::NullProc() { tokenKind_ = tkNull; }

void TSynGR001Syn::LFProc() {
    tokenKind_ = tkSpace;
    ++run_;
}

void TSynGR001Syn::CRProc() {
    tokenKind_ = tkSpace;
    ++run_;
    // A CR LF pair forms a single space token.
    if (At(run_) == '\n')
        ++run_;
}

void TSynGR001Syn::SpaceProc() {
    tokenKind_ = tkSpace;
    ++run_;
    for (;;) {
        const unsigned char c = U(At(run_));
        // NUL, LF and CR stop the run, so their own rules mark the end of the line and the line
        // breaks.
        if (c == 0 || c == 10 || c == 13 || c > 32)
            break;
        ++run_;
    }
}

void TSynGR001Syn::IdentProc() {
    tokenKind_ = IdentKind();
    if (tokenKind_ == tkComment)  // REM and its longer forms: the rest of the line
        run_ = line_.size();
}

void TSynGR001Syn::NumberProc() {
    tokenKind_ = tkNumber;
    ++run_;
    for (;;) {
        const char c = At(run_);
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
            break;
        // Stops before "..", so "1..10" scans as number 1, two '.' symbols and number 10.
        if (c == '.' && At(run_ + 1) == '.')
            break;
        ++run_;
    }
}

void TSynGR001Syn::StringProc() {
    // An open string at the line's end yields the end-of-line token and leaves rsString set for
    // the next line.
    if (At(run_) == '\0') {
        NullProc();
        return;
    }
    tokenKind_ = tkString;
    // A string carried over from the line before may close right at the line start.
    if (!(run_ == 0 && range_ == rsString && At(run_) == '\'')) {
        // range_ stays rsString until a closing quote is seen, so a string running off the line
        // continues on the next one.
        range_ = rsString;
        ++run_;
    }
    const bool backslashEscapes = dialect_ == TSQLDialect::sqlMySQL;
    for (;;) {
        const char c = At(run_);
        // A doubled quote is not an escape here: "'it''s'" scans as two adjacent strings.
        if (c == '\0' || c == '\'' || c == '\r' || c == '\n')
            break;
        // In MySQL only, a backslash before a quote keeps that quote inside the string.
        if (backslashEscapes && c == '\\' && At(run_ + 1) == '\'') {
            run_ += 2;
            continue;
        }
        ++run_;
    }
    if (At(run_) == '\'') {
        ++run_;
        range_ = rsUnknown;
    }
}

void TSynGR001Syn::QuotedNameProc(char close) {
    // Up to and including the next closing character that is not doubled, or the line's end.
    tokenKind_ = tkDelimitedIdentifier;
    // Skips the opening character. Unlike a string, an unclosed name ends with the line and leaves
    // no range. In an MS SQL dialect, "[a]]b]" is one token of six bytes.
    ++run_;
    for (;;) {
        const char c = At(run_);
        if (c == '\0')
            break;
        if (c == close) {
            if (At(run_ + 1) == close) {
                run_ += 2;
                continue;
            }
            ++run_;
            break;
        }
        ++run_;
    }
}

void TSynGR001Syn::JoinedSymbolProc(char a, char b) {
    tokenKind_ = tkSymbol;
    ++run_;
    // Takes the second byte only if it is a or b, so "=>" and "==" are one symbol each, while "=-"
    // is two.
    if (At(run_) == a || At(run_) == b)
        ++run_;
}

void TSynGR001Syn::AsciiCharProc() { QuotedNameProc('"'); }

void TSynGR001Syn::MinusProc() {
    // A "--" comment runs to the end of the line and leaves no range.
    if (At(run_ + 1) == '-') {
        tokenKind_ = tkComment;
        run_ = line_.size();
        return;
    }
    tokenKind_ = tkSymbol;
    ++run_;
}

void TSynGR001Syn::SlashProc() {
    const char next = At(run_ + 1);
    if (next == '*') {
        if (dialect_ == TSQLDialect::sqlMySQL && At(run_ + 2) == '!') {
            range_ = rsConditionalComment;
            tokenKind_ = tkConditionalComment;
            run_ += 3;
        } else {
            range_ = rsComment;
            tokenKind_ = tkComment;
            run_ += 2;
        }
        CommentBody();
        return;
    }
    tokenKind_ = tkSymbol;
    run_ += next == '=' ? 2 : 1;
}

void TSynGR001Syn::AnsiCProc() {
    // Inside a carried comment, line ends get their own tokens so a comment token never includes a
    // break, and NUL ends the line with the range still open.
    switch (At(run_)) {
        case '\0': NullProc(); return;
        case '\n': LFProc(); return;
        case '\r': CRProc(); return;
        default: break;
    }
    tokenKind_ = range_ == rsConditionalComment ? tkConditionalComment : tkComment;
    CommentBody();
}

void TSynGR001Syn::CommentBody() {
    // On to the next "*/", which ends the range, or to the end of the line, where it stays.
    for (;;) {
        const char c = At(run_);
        if (c == '\0' || c == '\r' || c == '\n')
            break;
        if (c == '*' && At(run_ + 1) == '/') {
            run_ += 2;
            range_ = rsUnknown;
            break;
        }
        ++run_;
    }
}

void TSynGR001Syn::HashProc() {
    // In MySQL, '#' starts a comment that runs to the end of the line; in other dialects it is a
    // one-byte unknown token.
    if (dialect_ == TSQLDialect::sqlMySQL) {
        tokenKind_ = tkComment;
        run_ = line_.size();
        return;
    }
    tokenKind_ = tkUnknown;
    ++run_;
}

void TSynGR001Syn::VariableProc() {
    const char c = At(run_);
    // With the '@' tables active, IdentProc reads "@@name" as one word and looks it up in the word
    // table.
    if (IsMs(dialect_) && c == '@' && At(run_ + 1) == '@') {
        IdentProc();
        return;
    }
    const bool atIsSymbol = c == '@' && (dialect_ == TSQLDialect::sqlMySQL || dialect_ == TSQLDialect::sqlOracle);
    // A lone ':' or '@' is a symbol in dialects that give it no variable meaning. Otherwise the
    // marker plus the following word characters form a variable, for example ":emp_id" in Oracle.
    const bool colonIsSymbol = c == ':' && dialect_ != TSQLDialect::sqlOracle && dialect_ != TSQLDialect::sqlIngres;
    if (atIsSymbol || colonIsSymbol) {
        tokenKind_ = tkSymbol;
        ++run_;
        return;
    }
    tokenKind_ = tkVariable;
    ++run_;
    while (ident_[U(At(run_))] && At(run_) != '\0')
        ++run_;
}

void TSynGR001Syn::BracketProc() {
    // Brackets quote names only in the MS SQL dialects.
    if (IsMs(dialect_))
        QuotedNameProc(']');
    else
        SymbolProc();
}

void TSynGR001Syn::BackQuoteProc() {
    if (dialect_ == TSQLDialect::sqlMySQL) {
        QuotedNameProc('`');
        return;
    }
    tokenKind_ = tkUnknown;
    ++run_;
}

void TSynGR001Syn::EqualProc() { JoinedSymbolProc('=', '>'); }

void TSynGR001Syn::GreaterProc() { JoinedSymbolProc('=', '>'); }

void TSynGR001Syn::LowerProc() {
    tokenKind_ = tkSymbol;
    ++run_;
    // Accepts "<", "<=", "<<" and "<<=" as single symbols.
    if (At(run_) == '=') {
        ++run_;
    } else if (At(run_) == '<') {
        ++run_;
        if (At(run_) == '=')
            ++run_;
    }
}

void TSynGR001Syn::PlusProc() { JoinedSymbolProc('+', '='); }

void TSynGR001Syn::AndSymbolProc() { JoinedSymbolProc('&', '='); }

void TSynGR001Syn::OrSymbolProc() { JoinedSymbolProc('|', '='); }

void TSynGR001Syn::SymbolAssignProc() { JoinedSymbolProc('=', '='); }

void TSynGR001Syn::SymbolProc() {
    tokenKind_ = tkSymbol;
    ++run_;
}

void TSynGR001Syn::UnknownProc() {
    tokenKind_ = tkUnknown;
    // A character beyond ASCII is one token however many bytes it takes.
    const unsigned char c = U(At(run_));
    ++run_;
    // A lead byte of 0xC0 or more takes all the continuation bytes that follow it; for example, a
    // three-byte character gives one token of length 3.
    if (c >= 0xC0)
        while ((U(At(run_)) & 0xC0) == 0x80)
            ++run_;
}
