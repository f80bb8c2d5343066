// Builds the local dictionary file:
//   lorvane_localdict_build OUT.db ACCOUNTS.txt SCRIPT.sql...
// The accounts file holds "USERNAME=password" lines; only salted hashes reach the file.
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/db/Secret.h"
#include "platform/db/localdict/LocalDict.h"

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: lorvane_localdict_build OUT.db ACCOUNTS.txt SCRIPT.sql...\n";
        return 2;
    }
    try {
        std::vector<std::string> scripts;
        for (int i = 3; i < argc; ++i)
            scripts.push_back(ReadFile(argv[i]));
        std::string accountsText = ReadFile(argv[2]);
        auto accounts = db::localdict::ParseAccounts(accountsText);
        db::WipeString(accountsText);
        db::localdict::BuildDictionary(argv[1], scripts, accounts);
        for (auto& a : accounts)
            db::WipeString(a.second);
    } catch (const std::exception& e) {
        std::cerr << "lorvane_localdict_build: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
