#pragma once
// The state shared by the pattern parser and its bracket-class parser: the
// decoded pattern, the read position and the first error.

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/classes/char_class.h"

constexpr uint32_t end_of_pattern = 0xFFFFFFFF;

struct regex_escape {
    bool is_set = false;
    uint32_t code_point = 0;
    CharClass set;
};

class regex_parser {
public:
    explicit regex_parser(std::vector<uint32_t> text) : text_(std::move(text)) {}

    bool at_end() const { return pos_ >= text_.size(); }
    uint32_t peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : end_of_pattern; }
    uint32_t take() { return text_[pos_++]; }
    size_t pos() const { return pos_; }
    void set_pos(size_t p) { pos_ = p; }
    size_t size() const { return text_.size(); }
    uint32_t at(size_t i) const { return text_[i]; }

    // The first error wins; returns false for use in returns.
    bool fail(std::string text, size_t at);
    bool fail_at_end(std::string text) { return fail(std::move(text), text_.size()); }
    bool failed() const { return failed_; }
    std::string const& error() const { return error_; }
    size_t error_pos() const { return error_pos_; }

    // After a backslash (at the escaped letter): the escapes patterns and
    // brackets share. `start` is the backslash's position.
    bool read_escape(size_t start, bool in_class, bool case_insensitive, regex_escape* out);
    // After "[": the class up to and with its "]", "[^" complemented.
    bool parse_bracket(bool case_insensitive, CharClass* out) { return parse_class_items(case_insensitive, true, 0, out); }

private:
    bool parse_class_items(bool case_insensitive, bool opening, int depth, CharClass* out);
    bool read_hex_escape(size_t start, uint32_t* out);
    bool read_control(size_t start, uint32_t* out);
    bool read_category(size_t start, bool negated, bool case_insensitive, CharClass* out);

    std::vector<uint32_t> text_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
    size_t error_pos_ = 0;
};

std::string utf8_of(std::vector<uint32_t> const& code_points);
