// Tested by tests/core/connect/tnsnames_test.cpp
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The tokenizer of tnsnames.ora text: identifiers, numbers and one-character symbols;
// blanks and "#" comments (to the end of the line) are skipped when asked.
class TTNSParser {
public:
    enum class Kind { Identifier, Number, Symbol, Blank, Comment, End };
    struct Token {
        Kind kind = Kind::End;
        std::string text;
    };

    explicit TTNSParser(std::string_view text) : text_(text) {}
    bool OmitBlanks = true;
    bool OmitComments = true;

    Token Next();

private:
    Token Scan();
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Where the reader looks for tnsnames.ora; FromProcess takes it from the environment
// and the client library this process has loaded.
struct TnsEnvironment {
    std::string tnsAdmin;    // TNS_ADMIN
    std::string oracleHome;  // ORACLE_HOME, the default home
    std::string clientDir;   // folder of the loaded client library
    static TnsEnvironment FromProcess();
};

// The tnsnames.ora to read: TNS_ADMIN, the home's network/admin, the loaded client's
// network/admin, the home's net80/admin; the first file that exists. "" when none does.
std::string GetTNSFileName(const TnsEnvironment& env);

// Called once for each include that cannot be read or that leads back into the chain.
using TnsReport = std::function<void(const std::string& message)>;

// The aliases of tnsnames.ora text in the order they close. An alias part "WORLD" after
// a "." is dropped for clients of version 8100 or older.
std::vector<std::string> TnsAliases(std::string_view text, int clientVersion);

// The aliases of a file with its "IFILE" includes expanded at their place; relative
// include names, nested ones too, are taken from the folder of the file read first.
std::vector<std::string> ReadTnsAliases(const std::string& path, int clientVersion, const TnsReport& report);

// Clears the list and fills it with the aliases of the tnsnames.ora that GetTNSFileName
// finds; leaves the list untouched and returns false when there is none.
bool GetServerList(std::vector<std::string>& list, const TnsEnvironment& env, int clientVersion,
                   const TnsReport& report);
