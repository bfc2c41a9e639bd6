/*
 * Splits the packed-refs text into lines and sorts each ref by the kind of its name into heads,
 * remotes or tags. A line passes through CR removal, the skip tests, name classification and
 * interning before it becomes an entry. Lines that fail a test are left out one by one, while an
 * empty line stops the whole parse.
 */
#include "zgit/refs/packed_refs.h"

#include "core/log.h"
#include "zgit/repository/ref_name.h"

namespace zgit {
namespace {

void report_unknown_form(substring name, substring line, error_log* errors) {
    std::string message = "Unknown refs form in packed-refs: " + name.str() + ", " + line.str();
    log_helper() << "git: " << message;
    log_error(errors, basic_error{source_code_location{"parse_packed_refs", "packed_refs", 0}, std::move(message)});
}

}  // namespace

packed_ref_lists parse_packed_refs(substring text, string_pool* pool, error_log* errors) {
    packed_ref_lists lists;
    // Text with no line feed at all gives empty lists, even if it holds one complete entry.
    if (!text.find('\n') || text.begin[0] == '\n') return lists;
    char const* at = text.begin;
    while (at < text.end) {
        char const* line_end = substring(at, text.end).find('\n');
        if (!line_end) line_end = text.end;
        substring line(at, line_end);
        at = line_end + 1;
        // CRLF files would otherwise give names ending in CR.
        if (!line.empty() && line.end[-1] == '\r') --line.end;
        // This runs after the CR is dropped, so a line holding only CR LF ends the list too.
        if (line.empty()) break;
        if (line.begin[0] == '#' || line.begin[0] == '^') continue;
        char const* space = line.find(' ');
        if (!space) continue;
        substring const name(space + 1, line.end);
        ref_name_view const kind = parse_ref_name(name);
        std::vector<ref_entry>* list = nullptr;
        switch (kind.kind) {
            case ref_kind::branch: list = &lists.heads; break;
            case ref_kind::remote: list = &lists.remotes; break;
            case ref_kind::tag: list = &lists.tags; break;
            case ref_kind::stash:
            case ref_kind::note:
            case ref_kind::prefetch: continue;
            case ref_kind::other: report_unknown_form(name, line, errors); continue;
        }
        // The entry keeps only a view of its name, so it points at the pooled text rather than
        // into `text`, which the caller may release.
        pooled_string const* short_name = pool->intern(kind.short_name);
        if (!short_name) continue;
        list->push_back(ref_entry{short_name->text(), parse_oid(substring(line.begin, space))});
    }
    return lists;
}

}  // namespace zgit
