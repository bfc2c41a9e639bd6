/*
 * Holds the attribute rules of one work tree and works out a path's text, eol, encoding and filter
 * from them. reload_attributes discards everything and rebuilds the defaults, the global rules and
 * the info rules, while load_folder adds a folder's own rules when they are first needed.
 * attributes_for_path starts from the defaults and applies the rules from lowest to highest
 * priority, so the last match wins. The rules point into one arena guarded by rw_lock: loading
 * needs the write side, resolving the read side.
 */
#include "zgit/attributes/attributes.h"

#include "core/path_functions.h"
#include "zgit/attributes/encoding_names.h"
#include "zgit/files/global_git_config_dir.h"
#include "zgit/patterns/path_pattern_list.h"
#include "zgit/patterns/rule_file.h"

namespace zgit {

namespace {

// Of these only "-text" has an effect here, as diff and merge are not among the attributes kept.
constexpr char const* builtin_macros = "[attr]binary -diff -merge -text";

}  // namespace

// With a working-tree encoding the stored content is UTF-8, whatever `encoding` says; 0 means not
// set.
int32_t blob_encoding(file_attributes const& a) {
    return a.encoding != 0 && a.worktree_encoding == 0 ? a.encoding : encoding_utf8;
}

// Without a working-tree encoding this gives the same answer as blob_encoding, so the two sides do
// not differ.
int32_t worktree_encoding(file_attributes const& a) {
    if (a.worktree_encoding != 0) return a.worktree_encoding;
    return a.encoding != 0 ? a.encoding : encoding_utf8;
}

attributes::attributes(file_system* fs, std::string work_tree) : fs(fs), work_tree(std::move(work_tree)) {}

// Called with the write lock held. An empty path means there is no such file to read, and a file
// that yields no text adds nothing.
void attributes::read_global_file(substring path, bool follow_symlinks) {
    if (path.empty()) return;
    std::optional<std::string> const text = read_rule_file(fs, path, follow_symlinks);
    if (text) parse_attributes(*text, {}, ignore_case, &arena, {&global_rules, &macros, true});
}

void attributes::reload_attributes(substring common_dir, config const& c, bool case_insensitive,
                                   config_layers const& files) {
    write_lock_guard held(&rw_lock);
    // Set before any file is parsed, because patterns are compiled for this case rule and must
    // match how attributes_for_path prepares the path.
    ignore_case = case_insensitive;
    global_rules.clear();
    macros.clear();
    info_rules.clear();
    folders.clear();
    // The rules and macros cleared above hold views into the arena, so they go together with it.
    arena.clear();
    default_attributes = file_attributes{};

    substring value;
    if (find_value(c, "core.autocrlf", &value)) {
        if (value.equals_ignore_case("true")) {
            default_attributes.text = text_autocrlf;
            default_attributes.eol = eol_crlf;
        } else if (value.equals_ignore_case("input")) {
            default_attributes.text = text_input;
        }
    } else if (find_value(c, "core.eol", &value)) {
        if (value.equals_ignore_case("crlf")) default_attributes.eol = eol_crlf;
        else if (value.equals_ignore_case("lf")) default_attributes.eol = eol_lf;
    }
    if (find_value(c, "gui.encoding", &value)) default_attributes.encoding = encoding_from_name(value);

    // Parsed ahead of the files, so that they can use "binary" and a definition of their own,
    // being newer, wins.
    parse_attributes(builtin_macros, {}, false, &arena, {&global_rules, &macros, true});

    // The user's file is in the git configuration folder whichever global
    // configuration file is read, as git places it.
    std::string level_one, system;
    std::string global = global_git_config_dir();
    if (!global.empty()) global += "/attributes";
    for (config_file const& file : files) {
        std::string const folder = branch_path(file.path).str();
        // The attributes file is looked for beside the configuration file: /etc/gitconfig leads to
        // /etc/gitattributes. If a level occurs twice, the last file counts.
        if (file.level == config_level_system) system = folder + "/gitattributes";
        else if (file.level == 1) level_one = folder + "/attributes";
    }
    std::string named;
    // The named file replaces the user's default one; it is not read in addition.
    if (get_string(c, "core.attributesfile", &named)) global = convert_from_native_path(named);

    // The order of these reads is the priority, as all four append to global_rules: the work
    // tree's top file comes last and overrides the other three.
    read_global_file(level_one, true);
    read_global_file(system, true);
    read_global_file(global, true);
    // The work tree's own files are not read through a link.
    read_global_file(work_tree + "/.gitattributes", false);

    // A copy, so that macros defined in info/attributes stay private to it; folder files loaded
    // later look names up in `macros`.
    std::vector<attribute_macro> info_macros = macros;
    std::optional<std::string> const info = read_rule_file(fs, common_dir.str() + "/info/attributes", true);
    if (info) parse_attributes(*info, {}, ignore_case, &arena, {&info_rules, &info_macros, true});
}

// The caller holds the write lock, since both the map and the arena change.
void attributes::load_folder(substring file_path, substring folder) {
    std::string key = folder.str();
    if (folders.find(key) != folders.end().position()) return;
    std::vector<attribute_rule> rules;
    std::optional<std::string> const text = read_rule_file(fs, file_path, false);
    if (text) parse_attributes(*text, folder, ignore_case, &arena, {&rules, &macros, false});
    // Stored even when there was no file, so that the folder counts as loaded and is not read
    // again.
    folders.insert({std::move(key), std::move(rules)});
}

std::vector<attribute_rule> attributes::load_directory_attributes(substring file_path, substring folder) {
    write_lock_guard held(&rw_lock);
    load_folder(file_path, folder);
    // The list is copied, but its patterns and filter names still point into the arena and end
    // with the next reload.
    return folders.at(folders.find(folder.str())).second;
}

std::vector<attribute_rule> attributes::load_directory_attributes_under_read_lock(substring file_path,
                                                                                 substring folder) {
    upgrade_lock_guard held(&rw_lock);
    // Another thread may have loaded the folder during the upgrade; load_folder checks again under
    // the write lock and then does nothing.
    load_folder(file_path, folder);
    return folders.at(folders.find(folder.str())).second;
}

void apply_rule(file_attributes const& defaults, path_parts const& parts, attribute_rule const& rule,
                file_attributes* out) {
    uint8_t matched = 0;
    apply_path_pattern(rule.pattern, parts, false, &matched);
    if (!matched) return;
    attribute_settings const& s = rule.settings;
    // The "!text" marker becomes the default here, undoing what rules of lower priority set.
    // Attributes the rule does not set keep their value.
    if (s.has_text) out->text = s.text == text_default ? defaults.text : s.text;
    if (s.has_eol) out->eol = s.eol == eol_default ? defaults.eol : s.eol;
    if (s.has_encoding) out->encoding = s.encoding;
    if (s.has_worktree_encoding) out->worktree_encoding = s.worktree_encoding;
    if (s.has_filter) out->filter = s.filter;
}

void attributes::apply_rules(std::vector<attribute_rule> const& rules, path_parts const& parts,
                             file_attributes* out) const {
    for (attribute_rule const& rule : rules) apply_rule(default_attributes, parts, rule, out);
}

file_attributes attributes::attributes_for_path(std::string const& path) const {
    file_attributes out = default_attributes;
    // Patterns were lower-cased when compiled; the path is matched the same
    // way, while folders are still looked up as the walk names them.
    std::string lowered;
    if (ignore_case) {
        lowered = path;
        for (char& c : lowered) {
            // Lowers ASCII letters only; other bytes must match exactly.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
    }
    std::string const& matched = ignore_case ? lowered : path;
    path_parts const parts = make_path_parts(matched.data(), matched.data() + matched.size());
    apply_rules(global_rules, parts, &out);
    std::string folder;
    // Goes from the top down so that deeper folders override: "a/b/c.txt" applies the rules of
    // "a", then of "a/b".
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        folder.assign(path, 0, slash);
        unsigned const index = folders.find(folder);
        if (index != folders.end().position()) apply_rules(folders.at(index).second, parts, &out);
    }
    apply_rules(info_rules, parts, &out);
    // An eol implies text only while nothing has decided it: with no text default, "eol=lf" gives
    // text_input, but "-text eol=lf" stays text_binary.
    if (out.text == text_unspecified) {
        if (out.eol == eol_crlf) out.text = text_text;
        else if (out.eol == eol_lf) out.text = text_input;
    }
    return out;
}

file_attributes attributes::lookup_attributes(std::string const& path) {
    read_lock_guard held(&rw_lock);
    std::string folder;
    // An upgrade lets a reload in between, so resolve only after a pass that
    // found every folder loaded.
    for (;;) {
        // Any load forces another pass. For "a/b/c.txt" with nothing loaded, the first pass loads
        // "a" and "a/b", and the second finds both and resolves.
        bool complete = true;
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            folder.assign(path, 0, slash);
            if (folders.find(folder) != folders.end().position()) continue;
            complete = false;
            upgrade_lock_guard writing(&rw_lock);
            load_folder(work_tree + "/" + folder + "/.gitattributes", folder);
        }
        // The read lock has been held for this whole pass, so the folders just found are still
        // there.
        if (complete) return attributes_for_path(path);
    }
}

}  // namespace zgit
