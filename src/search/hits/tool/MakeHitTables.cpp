// Writes the empty hit tables LSTBL1.DAT and LSTBL2.DAT into each folder given.
#include <cstdio>
#include <exception>

#include "search/hits/HitTables.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    try {
        for (int i = 1; i < argc; ++i)
            CreateHitTables(argv[i]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
