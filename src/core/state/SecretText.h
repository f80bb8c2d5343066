// Tested by tests/core/state/secrettext_test.cpp
#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/Crypto.h"

// A secret (a password) held in memory only: its bytes are overwritten when it
// is replaced, cleared or destroyed, so no stale copy stays in freed memory.
class SecretText {
public:
    SecretText() = default;
    SecretText(std::string_view value) : text_(value) {}  // NOLINT: assigned like a string
    SecretText(const SecretText& other) : text_(other.text_) {}
    SecretText& operator=(const SecretText& other) {
        if (this != &other)
            Assign(other.text_);
        return *this;
    }
    SecretText& operator=(std::string_view value) {
        Assign(value);
        return *this;
    }
    SecretText& operator=(const std::string& value) { return *this = std::string_view(value); }
    SecretText& operator=(const char* value) { return *this = std::string_view(value); }
    ~SecretText() { Wipe(); }

    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    operator const std::string&() const { return text_; }  // NOLINT: read like a string
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    void clear() { Wipe(); }
    friend bool operator==(const SecretText& a, std::string_view b) { return a.text_ == b; }
    friend bool operator==(const SecretText& a, const SecretText& b) { return a.text_ == b.text_; }

private:
    void Assign(std::string_view value) {
        if (value.data() >= text_.data() && value.data() <= text_.data() + text_.size()) {
            std::string copy(value);  // assigning from itself: keep the value, wipe the old buffer
            Wipe();
            text_.swap(copy);
            Scrub(copy);
            return;
        }
        Wipe();
        text_.assign(value);
    }
    static void Scrub(std::string& s) {
        s.resize(s.capacity());
        crypto::Wipe(s.data(), s.size());
        s.clear();
    }
    void Wipe() { Scrub(text_); }

    std::string text_;
};
