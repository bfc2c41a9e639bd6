/*
 * Turns a search request, the settings and the window's folders and buffers into one search_spec
 * of roots to walk, files to search and filters. The Where items are read twice: the first pass
 * collects patterns and paths, the second expands items such as "<open folders>" into files. That
 * order matters because listing a file tests it against file_filter, which must already hold the
 * patterns of the whole field. The excludes from the settings join the filters after both passes.
 */
#include "file_search/build_search_spec.h"

#include <map>
#include <set>

#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "file_search/where_list.h"

namespace {

bool starts_with(std::string const& text, char const* prefix) { return text.rfind(prefix, 0) == 0; }

class spec_builder {
public:
    spec_builder(search_request const& request, search_settings const& settings, search_locations const& locations)
        : request(request), settings(settings), locations(locations), spec(std::make_unique<search_spec>()) {}

    std::unique_ptr<search_spec> build();

private:
    // A Where pattern, or one per open folder when it starts with "//".
    void add_pattern(std::string const& text, std::vector<parsed_pattern>* list) const {
        parsed_pattern const parsed = parse_pattern(substring(text));
        if (!starts_with(parsed.text, "//")) {
            list->push_back(parsed);
            return;
        }
        for (std::string const& folder : folders) list->emplace_back(folder + parsed.text.substr(1), parsed.kind);
    }
    // Folders, buffers and the current file can name the same path; insert() reports true only the
    // first time, so it reaches the spec once, at its first position.
    void add_file(std::string const& path) {
        if (listed.insert(path).second) spec->add_file(substring(path));
    }
    bool passes(std::string const& path) const {
        return wildcard_match(spec->file_filter, leaf_name(substring(path)), branch_path(substring(path)));
    }
    // A folder without a catalogue becomes a root. An empty catalogue is different: it adds
    // neither files nor a root.
    void add_open_folders() {
        for (size_t i = 0; i < folders.size(); ++i) {
            std::optional<std::vector<std::string>> const files = locations.catalogued_files(i, request.use_gitignore);
            if (!files) {
                spec->add_root(substring(folders[i]));
                continue;
            }
            for (std::string const& path : *files)
                if (passes(path)) add_file(path);
        }
    }
    // A buffer without a file is matched by its name with an empty directory. Either way it is
    // added under its name, the key its text has in buffer_texts.
    void add_open_buffers() {
        for (auto const& [name, buffer] : buffers) {
            bool const pass = buffer->file_path.empty()
                                  ? wildcard_match(spec->file_filter, substring(name), substring())
                                  : passes(buffer->file_path);
            if (pass) add_file(name);
        }
    }
    // A pattern named in the Where field lifts the same pattern from the settings: including
    // "*.png" drops an exclude "*.png". Only equal text counts, so including "a.png" leaves that
    // exclude in place.
    void add_unless_included(std::vector<std::string> const& patterns, std::vector<parsed_pattern>* list) const {
        for (std::string const& text : patterns) {
            parsed_pattern const parsed = parse_pattern(substring(text));
            bool included = false;
            for (parsed_pattern const& p : spec->file_filter.include) included = included || p.text == parsed.text;
            if (!included) list->push_back(parsed);
        }
    }

    search_request const& request;
    search_settings const& settings;
    search_locations const& locations;
    std::unique_ptr<search_spec> spec;
    std::vector<std::string> folders;
    // Owns the buffers that the map below points into, so it must not change once the map is
    // filled.
    std::vector<open_buffer_text> buffer_list;
    // Later sheets of the same name replace earlier ones.
    std::map<std::string, open_buffer_text const*> buffers;
    std::set<std::string> listed;
};

std::unique_ptr<search_spec> spec_builder::build() {
    std::vector<std::string> const items = split_where_list(substring(request.where));
    spec->pattern = request.pattern;
    spec->regex = request.regex;
    spec->case_sensitive = request.case_sensitive;
    spec->whole_word = request.whole_word;
    spec->use_gitignore = request.use_gitignore;
    spec->preserve_case = request.preserve_case;
    spec->scan_all_entries = true;
    spec->fallback_encoding = settings.fallback_encoding;
    // Zero lifts the limit for a replace, which has to find every match.
    spec->max_result_size = request.replacing ? 0 : settings.max_result_size;
    spec->max_file_size = settings.max_file_size;
    spec->context_lines = request.show_context ? settings.context_lines : 0;
    spec->context_characters = settings.context_characters;

    buffer_list = locations.open_buffers();
    for (open_buffer_text const& b : buffer_list) buffers[b.name] = &b;
    for (auto const& [name, buffer] : buffers) spec->buffer_texts[name] = buffer->text;
    std::optional<std::string> const current = locations.current_file();
    // Must be set before the items are read: add_pattern expands "//" patterns over these folders.
    folders = locations.open_folders();

    bool located = false;
    for (std::string const& item : items) {
        if (item == "<project filters>") spec->project_filters = true;
        // Items in angle brackets wait for the second pass; one that neither pass knows is ignored
        // and does not count as a location.
        if (starts_with(item, "<")) continue;
        if (is_where_path(substring(item))) {
            std::string const expanded = convert_from_native_path(item);
            spec->add_root(substring(make_full_path(substring(locations.default_directory()), substring(expanded))));
            located = true;
        } else if (item == "*.*") {
            // "*.*" is widened to "*", so that a name without a dot, such as "Makefile", matches
            // too.
            spec->file_filter.include.push_back(parse_pattern(substring("*")));
        } else if (item.size() >= 2 && item[0] == '-') {
            add_pattern(item.substr(1), &spec->file_filter.exclude);
        } else {
            add_pattern(item, &spec->file_filter.include);
        }
    }
    // Roots that the catalogue knows are replaced by their catalogued files that pass the filters;
    // the others stay roots to be walked.
    if (spec->project_filters) {
        std::vector<substring> kept;
        for (substring root : spec->roots) {
            std::vector<std::string> below;
            if (!locations.catalogued_files_below(root.str(), request.use_gitignore, &below)) {
                kept.push_back(root);
                continue;
            }
            for (std::string const& path : below)
                if (passes(path)) add_file(path);
        }
        spec->roots = std::move(kept);
    }
    for (std::string const& item : items) {
        if (item == "<project>" || item == "<open folders>") {
            add_open_folders();
        } else if (item == "<open buffers>" || item == "<open files>") {
            add_open_buffers();
        } else if (item == "<current file>") {
            // The current file is added without a filter test, so a pattern beside it cannot leave
            // it out.
            if (current) add_file(*current);
        } else {
            continue;
        }
        // Set even when the item yielded no file: "<current file>" without a current file searches
        // nothing instead of falling back to everything open.
        located = true;
    }
    // With only patterns in the field, such as "*.cc", or nothing at all, the search covers the
    // open folders and buffers.
    if (!located) {
        add_open_folders();
        add_open_buffers();
    }
    // Last, so that only the walk of the roots applies them: catalogued
    // files were filtered by the folders' own patterns.
    add_unless_included(settings.folder_exclude_patterns, &spec->folder_filter.exclude);
    add_unless_included(settings.file_exclude_patterns, &spec->file_filter.exclude);
    add_unless_included(settings.binary_file_patterns, &spec->file_filter.exclude);
    // The spec is a member, so it has to be moved out explicitly; the builder is spent afterwards
    // and build() can run only once.
    return std::move(spec);
}

}  // namespace

std::unique_ptr<search_spec> build_search_spec(search_request const& request, search_settings const& settings,
                                               search_locations const& locations) {
    return spec_builder(request, settings, locations).build();
}
