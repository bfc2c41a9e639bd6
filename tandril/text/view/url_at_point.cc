/*
 * Finds the address at a position in two ways: a region scoped as a link is taken as it stands,
 * and otherwise the surrounding word is cut out and searched with a pattern. A scoped link that
 * openable_url rejects ends the search, with no second try on the word. The result is the text as
 * written; openable_url is the separate step that makes it ready to open.
 */
#include "tandril/text/view/url_at_point.h"

#include <algorithm>

#include "core/substring.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

// The last character class leaves out full stops, commas and closing brackets, so punctuation that
// follows an address in a sentence stays out of the match.
std::u32string const url_pattern =
    UR"(\b(?:https?://(?:(?:[\w\d\-]+(?:\.[\w\d\-.]+)+)|localhost)|www\.[\w\d\-]+(?:\.[\w\d\-.]+)+)/?[\w\d\-.?,!'(){}\[\]/+&@%$#=:"|~;]*[\w\d\-~:/#@$*+=])";

// Past this many characters the word around the point is no address.
int64_t const longest_word = 2048;

bool is_white_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n'; }

bool starts_with(std::string const& text, char const* prefix) { return substring(text).begins_with(prefix); }

// The prefix the address opens with, or null for any other.
char const* web_prefix(std::string const& url) {
    for (char const* prefix : {"http://", "https://", "www."})
        if (starts_with(url, prefix)) return prefix;
    return nullptr;
}

std::string url_in_word(TextBuffer& buffer, int64_t point) {
    int64_t const size = buffer.size();
    // begin runs one ahead of start, so the span takes in the white space before the word. In "ab
    // cd" with point 4, begin stops at 3, start is 2 and end reaches 5.
    int64_t begin = std::max<int64_t>(point, 1);
    int64_t const back_limit = std::max<int64_t>(1, point - (longest_word - 1));
    while (begin > back_limit && begin <= size && !is_white_space(buffer.char_at(begin - 1))) --begin;
    int64_t const start = begin - 1;
    int64_t end = std::min(point, size);
    int64_t const forward_limit = std::min(begin + (longest_word - 1), size);
    while (end < forward_limit && !is_white_space(buffer.char_at(end))) ++end;
    if (start < 0 || end - start >= longest_word) return {};

    result<SelectionSet> found =
        buffer.find_all_within(url_pattern, 0, SelectionSet(SelectionRegion(start, end)), nullptr, nullptr);
    if (!found || found->size() != 1) return {};
    SelectionRegion const match = (*found)[0];
    // Both ends count, so a caret right after the last character still finds the address.
    if (point < match.begin() || point > match.end()) return {};
    return buffer.substr_utf8(match);
}

}  // namespace

std::string url_at_point(TextBuffer& buffer, int64_t point) {
    if (point < 0 || point > buffer.size()) return {};
    SelectionRegion link;
    if (buffer.match_selector(point, "markup.underline.link") &&
        buffer.expand_to_scope(point, "markup.underline.link", &link)) {
        std::string url = buffer.substr_utf8(link);
        return openable_url(url).empty() ? std::string() : url;
    }
    return url_in_word(buffer, point);
}

std::string openable_url(std::string const& url) {
    char const* prefix = web_prefix(url);
    if (!prefix || url.size() == std::char_traits<char>::length(prefix)) return {};
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative and pass for control characters.
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return {};
    return starts_with(url, "www.") ? "https://" + url : url;
}
