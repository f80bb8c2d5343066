// Builds the local dictionary file:
//   lorvane_localdict_build OUT.db ACCOUNTS.txt SCRIPT.sql...
// The accounts file holds "USERNAME=password" lines; only salted hashes reach the file.
// A script named "-" is read from standard input; scripts are read as they run, so their
// size does not bound the memory.
#include <fstream>
#include <iostream>
#include <memory>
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
        std::cerr << "usage: lorvane_localdict_build OUT.db ACCOUNTS.txt SCRIPT.sql...  (\"-\": standard input)\n";
        return 2;
    }
    try {
        std::vector<std::unique_ptr<std::ifstream>> files;
        std::vector<std::istream*> scripts;
        for (int i = 3; i < argc; ++i) {
            if (std::string(argv[i]) == "-") {
                scripts.push_back(&std::cin);
                continue;
            }
            files.push_back(std::make_unique<std::ifstream>(argv[i], std::ios::binary));
            if (!*files.back())
                throw std::runtime_error(std::string("cannot read ") + argv[i]);
            scripts.push_back(files.back().get());
        }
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
