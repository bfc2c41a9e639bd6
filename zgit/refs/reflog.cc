/*
 * Parses reflog text line by line into entries, cutting the two ids by fixed width and the rest at
 * the first tab. Names and emails are interned so that entries outlive the text, while messages
 * are copied. Empty lines are skipped, but a line that fails to parse discards the entries
 * collected before it.
 */
#include "zgit/refs/reflog.h"

#include "zgit/objects/signature.h"

namespace zgit {

std::optional<reflog_entry> parse_reflog_line(substring line, string_pool* pool, object_format format) {
    unsigned long const digits = oid_length(format) * 2;
    // With 20-byte ids, `digits` is 40, the spaces sit at 40 and 81, and the identity starts at
    // 82. The length test comes first so that both positions can be read.
    if (line.length() <= 2 * digits + 1 || line.begin[digits] != ' ' || line.begin[2 * digits + 1] != ' ')
        return std::nullopt;
    reflog_entry entry;
    entry.old_id = parse_oid(line.substr(0, digits));
    entry.new_id = parse_oid(line.substr(digits + 1, digits));
    substring rest = line.substr(2 * digits + 2);
    char const* tab = rest.find('\t');
    // Without a tab the whole rest is the identity and the message stays empty.
    signature const who = parse_signature(substring(rest.begin, tab ? tab : rest.end));
    pooled_string const* name = pool->intern(who.name);
    pooled_string const* email = pool->intern(who.email);
    if (!name || !email) return std::nullopt;
    entry.name = name->text();
    entry.email = email->text();
    entry.time = who.time;
    entry.offset = who.offset;
    if (tab) entry.message.assign(tab + 1, rest.end);
    return entry;
}

std::vector<reflog_entry> parse_reflog(substring text, string_pool* pool, object_format format) {
    std::vector<reflog_entry> entries;
    char const* at = text.begin;
    while (at < text.end) {
        char const* line_end = substring(at, text.end).find('\n');
        if (!line_end) line_end = text.end;
        substring const line(at, line_end);
        at = line_end + 1;
        if (line.empty()) continue;
        auto entry = parse_reflog_line(line, pool, format);
        if (!entry) return {};
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace zgit
