// Tested by tests/platform/db/secret_test.cpp
#pragma once

#include <string>
#include <utility>

namespace db {

// Overwrites the characters of a text before it is emptied, so that a password does not
// linger in freed memory.
inline void WipeString(std::string& text) {
    volatile char* p = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        p[i] = '\0';
    text.clear();
}

// A password held in memory only: wiped when replaced and when destroyed. It has no
// stream operator, so it cannot slip into a log line by accident.
class SecretText {
public:
    SecretText() = default;
    SecretText(std::string text) : text_(std::move(text)) {}
    SecretText(const SecretText& other) : text_(other.text_) {}
    SecretText& operator=(const SecretText& other) {
        if (this != &other) {
            WipeString(text_);
            text_ = other.text_;
        }
        return *this;
    }
    SecretText& operator=(std::string text) {
        WipeString(text_);
        text_ = std::move(text);
        WipeString(text);
        return *this;
    }
    ~SecretText() { WipeString(text_); }

    const std::string& Reveal() const { return text_; }
    bool Empty() const { return text_.empty(); }
    void Wipe() { WipeString(text_); }
    bool operator==(const SecretText& other) const { return text_ == other.text_; }

private:
    std::string text_;
};

}  // namespace db
