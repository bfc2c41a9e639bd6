/*
 * Loads base syntaxes breadth first, adding each level's parsed roots and paths to the chain in
 * matching slots. The chain must already hold the reading file, because its path resolves the bare
 * filenames of the first level. The version check and the gathering of variables then walk the
 * finished chain, so they come after a successful load. Each function returns an empty optional on
 * success and the first error otherwise.
 */
#include "tandril/text/lexer/base_syntax_chain.h"

#include <algorithm>

#include "core/path_functions.h"
#include "tandril/text/lexer/corvane_syntax_reader.h"
#include "tandril/text/lexer/syntax_value_access.h"

namespace {

bool same_ids(std::vector<LocatedString> const& a, std::vector<LocatedString> const& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](LocatedString const& x, LocatedString const& y) { return x.id == y.id; });
}

}  // namespace

std::optional<parse_error> load_base_syntaxes(SyntaxCompileContext* context, string_table* table,
                                              std::vector<LocatedString> const& extends, syntax_chain* chain) {
    // Shared by all levels and never trimmed, so a text named twice is refused even within one
    // level. The reading file is not in it: if A extends B and B extends A, A is loaded once more
    // before B is refused.
    std::vector<uint16_t> followed;
    std::vector<LocatedString> level = extends;
    while (!level.empty()) {
        for (LocatedString const& entry : level) {
            // Cycles are found by the text as written.
            if (std::find(followed.begin(), followed.end(), entry.id) != followed.end()) {
                return parse_error{{}, {}, "syntax extends " + table->string16(entry.id).str() + " recursively"};
            }
            followed.push_back(entry.id);
        }
        // Copied before the resize below, after which back() would be a new empty slot. The last
        // file can speak for its whole level because all files of a level must extend the same
        // bases.
        std::string const declaring = chain->files.back();
        size_t const first_slot = chain->files.size();
        // With one file in the chain and two bases, first_slot is 1 and the bases take slots 1 and
        // 2. An error further on leaves slots empty, so a chain that failed to load must not be
        // used.
        chain->roots.resize(first_slot + level.size());
        chain->files.resize(first_slot + level.size());
        std::vector<LocatedString> next;
        // Goes from the last entry to the first; the last one's extends sets the next level and
        // the others are compared with it. Writing by index keeps the slots in the order written.
        for (size_t i = level.size(); i-- > 0;) {
            LocatedString const& entry = level[i];
            substring text = table->string16(entry.id);
            auto refuse = [&](std::string message) { return parse_error{entry.location, declaring, std::move(message)}; };
            if (!text.ends_with(".corvane-syntax")) return refuse("extends must be a path to a .corvane-syntax file");
            bool has_folder = text.find('/') != nullptr;
            if (has_folder && !text.begins_with("Packages/")) {
                return refuse("extends must begin with \"Packages/\", or be a filename only");
            }
            // A bare "B.corvane-syntax" named from "Packages/X/A.corvane-syntax" is looked for as
            // "Packages/X/B.corvane-syntax".
            std::string base = has_folder ? text.str() : branch_path(declaring).str() + "/" + text.str();
            std::string bytes;
            if (!read_syntax_resource(context, base, &bytes)) {
                return refuse("unable to read base syntax \"" + base + "\"");
            }
            parse_result<value> root = parse_corvane_syntax_text(bytes, base);
            if (!root.ok()) return root.error();
            std::vector<LocatedString> base_extends;
            read_extends(root.value(), table, &base_extends);
            if (i == level.size() - 1) {
                next = std::move(base_extends);
            } else if (!same_ids(base_extends, next)) {
                return parse_error{{}, declaring, "all base syntaxes must have the same extends value"};
            }
            chain->roots[first_slot + i] = std::move(root.value());
            chain->files[first_slot + i] = std::move(base);
        }
        level = std::move(next);
    }
    return {};
}

std::optional<parse_error> check_chain_versions(syntax_chain const& chain, long version) {
    // Starts at index 0, so the reading file is compared with `version` too.
    for (size_t i = 0; i < chain.roots.size(); ++i) {
        if (read_version(chain.roots[i]) != version) {
            return parse_error{location_of(chain.roots[i]), chain.files[i],
                               "syntax inheritance does not allow for mixed versions"};
        }
    }
    return {};
}

// An error returns at once and leaves the variables gathered so far in the map.
std::optional<parse_error> gather_variables(syntax_chain const& chain, string_table* table,
                                            text_id_map<LocatedString>* variables) {
    // Counts down so that the most basic level comes first and the reading file, at index 0, last.
    for (size_t i = chain.roots.size(); i-- > 0;) {
        value const* map = nullptr;
        if (!chain.roots[i].find_member("variables", &map)) continue;
        if (map->kind() != vkOBJECT) return parse_error{location_of(*map), chain.files[i], "variables must be a map"};
        for (auto const& [name, text] : map->as_object()) {
            if (text.kind() != vkSTRING) {
                return parse_error{location_of(text), chain.files[i], "variable values must be strings"};
            }
            variables->insert({text_id(table, name), located_string(text, table)});
        }
    }
    return {};
}
