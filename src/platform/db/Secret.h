// Tested by tests/platform/db/translate_test.cpp
#pragma once

#include <string>

namespace db {

// Overwrites the characters of a text before it is emptied, so that a password does not
// linger in freed memory.
inline void WipeString(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = '\0';
    text.clear();
}

}  // namespace db
