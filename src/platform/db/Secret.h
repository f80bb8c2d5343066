// Tested by tests/platform/db/translate_test.cpp
#pragma once

#include <string>

#include "platform/crypto/Crypto.h"

namespace db {

// Overwrites the characters of a text before it is emptied, so that a password does not
// linger in freed memory.
inline void WipeString(std::string& text) {
    crypto::Wipe(text.data(), text.size());
    text.clear();
}

}  // namespace db
