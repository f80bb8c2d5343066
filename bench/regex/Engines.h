/*
 * Puts five regex engines behind Engine::CountAll so the benchmark can time them through one call,
 * and Make builds the engine for a Kind from a pattern and a case flag. Each wrapper compiles its
 * pattern once in the constructor, then counts non-overlapping matches, starting each search where
 * the previous match ended. The PCRE2 and RE2 wrappers step one byte past an empty match, while
 * std::regex's iterator handles empty matches itself. PCRE2 and RE2 throw std::runtime_error on a
 * pattern they cannot compile. A CountAll result of -1 marks a give-up; only ours and PCRE2 can
 * return it.
 */
#pragma once
// The engines the regex benchmark compares, behind one small interface: ours, PCRE2
// (interpreter and JIT), RE2 and std::regex. Each runs with the program's settings:
// "." stops at line breaks, "^" and "$" work per line.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <climits>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/regex/RegExpr.h"

namespace regexbench {

class Engine {
public:
    virtual ~Engine() = default;
    // Number of matches in text (each search goes on after the previous match), at most
    // limit, or -1 when the engine gave up.
    virtual int CountAll(std::string_view text, int limit = INT_MAX) = 0;
};

class OursEngine : public Engine {
public:
    OursEngine(const std::string& pattern, bool ci) {
        re_.SetModifierFlag(3, false);
        re_.SetModifierFlag(5, true);
        re_.SetModifierFlag(1, ci);
        re_.AssignExpression(pattern);
        re_.CompilePattern();
    }
    int CountAll(std::string_view text, int limit = INT_MAX) override {
        int n = 0;
        re_.AssignInputView(text);  // text outlives the loop below
        try {
            // With limit 1, the first match makes n 1, the test 1 < 1 fails, and ExecNext is never
            // called.
            for (bool ok = re_.Exec(); ok && ++n < limit; ok = re_.ExecNext()) {
            }
        } catch (const ERegExpr&) {
            return -1;  // too complex: the callers count it as no match and log it
        }
        return n;
    }

private:
    TRegExpr re_;
};

class PcreEngine : public Engine {
public:
    PcreEngine(const std::string& pattern, bool ci, bool jit) {
        pcre2_compile_context* cc = pcre2_compile_context_create(nullptr);
        // ANYCRLF makes CR, LF and CR LF all end a line for ^, $ and ".", which suits the CR
        // LF-joined texts.
        pcre2_set_newline(cc, PCRE2_NEWLINE_ANYCRLF);
        int err;
        PCRE2_SIZE off;
        // UTF and MULTILINE are always set; CASELESS is added only when ci is true.
        const uint32_t opts = PCRE2_UTF | PCRE2_MULTILINE | (ci ? PCRE2_CASELESS : 0);
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), opts, &err, &off, cc);
        pcre2_compile_context_free(cc);
        if (!code_)
            throw std::runtime_error("PCRE2 compile failed: " + pattern);
        if (jit)
            pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        // The match data is sized from the pattern, made once and reused by every CountAll.
        md_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~PcreEngine() override {
        pcre2_match_data_free(md_);
        pcre2_code_free(code_);
    }
    int CountAll(std::string_view text, int limit = INT_MAX) override {
        int n = 0;
        PCRE2_SIZE at = 0;
        const auto* s = reinterpret_cast<PCRE2_SPTR>(text.data());
        // at may equal the text size, so an empty match at the very end is still found.
        while (at <= text.size() && n < limit) {
            // NO_UTF_CHECK skips validating the subject, so callers must pass valid UTF-8.
            const int rc = pcre2_match(code_, s, text.size(), at, PCRE2_NO_UTF_CHECK, md_, nullptr);
            if (rc == PCRE2_ERROR_NOMATCH)
                break;
            if (rc < 0)
                return -1;  // its match limit
            ++n;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md_);
            // ov[0] and ov[1] are the whole match's start and end. An empty match at 7 would be
            // found again from 7, so the next search starts at 8.
            at = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
        }
        return n;
    }

private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* md_ = nullptr;
};

// RE2: linear time by construction, the reference for the worst cases.
class Re2Engine : public Engine {
public:
    // The (?m) prefix makes ^ and $ match at every line break.
    Re2Engine(const std::string& pattern, bool ci) : re_("(?m)" + pattern, Options(ci)) {
        if (!re_.ok())
            throw std::runtime_error("RE2 compile failed: " + pattern);
    }
    int CountAll(std::string_view text, int limit = INT_MAX) override {
        int n = 0;
        std::size_t at = 0;
        const re2::StringPiece subject(text.data(), text.size());
        re2::StringPiece m;
        while (at <= text.size() && n < limit && re_.Match(subject, at, text.size(), RE2::UNANCHORED, &m, 1)) {
            ++n;
            // The match's offset comes from its pointer's distance to the start of text.
            const auto s = static_cast<std::size_t>(m.data() - text.data());
            const std::size_t e = s + m.size();
            at = e > s ? e : e + 1;
        }
        return n;
    }

private:
    static RE2::Options Options(bool ci) {
        RE2::Options o;
        o.set_case_sensitive(!ci);
        o.set_log_errors(false);
        // Allows 256 MiB (256 << 20 bytes) for the compiled automata. With log_errors off, compile
        // errors stay off stderr and the constructor throws instead.
        o.set_max_mem(256 << 20);
        return o;
    }
    RE2 re_;
};

class StdEngine : public Engine {
public:
    StdEngine(const std::string& pattern, bool ci)
        : re_(pattern,
              std::regex::ECMAScript | std::regex::multiline | (ci ? std::regex::icase : std::regex::ECMAScript)) {}
    int CountAll(std::string_view text, int limit = INT_MAX) override {
        int n = 0;
        // This wrapper never returns -1.
        for (std::cregex_iterator it(text.data(), text.data() + text.size(), re_), end; it != end && n < limit; ++it)
            ++n;
        return n;
    }

private:
    std::regex re_;
};

// The order must match kKindNames and kKinds, since callers index kKindNames by the enum's value
// and loop k over 0..kKinds-1.
enum class Kind { Ours, Pcre, PcreJit, Re2, Std };
constexpr int kKinds = 5;
inline const char* const kKindNames[kKinds] = {"ours", "pcre2", "pcre2-jit", "re2", "std-regex"};

inline std::unique_ptr<Engine> Make(Kind k, const std::string& pattern, bool ci) {
    switch (k) {
        case Kind::Ours: return std::make_unique<OursEngine>(pattern, ci);
        case Kind::Pcre: return std::make_unique<PcreEngine>(pattern, ci, false);
        case Kind::PcreJit: return std::make_unique<PcreEngine>(pattern, ci, true);
        case Kind::Re2: return std::make_unique<Re2Engine>(pattern, ci);
        case Kind::Std: return std::make_unique<StdEngine>(pattern, ci);
    }
    // Reached only for a value outside the enum, such as an int of 5 or more cast to Kind.
    return nullptr;
}

}  // namespace regexbench
