/*
 * Builds a config from files or from text, following includes as they are met. Each file is parsed
 * into a sink that stores every variable in the shared target and, on an include, calls
 * read_config_file again one level deeper before the parse of the outer file goes on. Later values
 * therefore win in the order in which git would read them. A failure at any depth travels back
 * through the sinks as false, and the caller gets null instead of a partly filled config.
 */
#include "zgit/config/load_config.h"

#include "core/path_functions.h"
#include "zgit/config/config_parser.h"
#include "zgit/files/real_path.h"
#include "zgit/patterns/path_pattern_list.h"

namespace zgit {

namespace {

constexpr char const* config_source = "src/zgit/config";

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return text;
}

bool inside_scope(include_scope const& scope, std::string const& resolved) {
    for (std::string const& folder : scope.folders) {
        // The character after the folder has to be a slash, or "/repo" would also take in
        // "/repository/config". The root is let through separately because it already ends in one.
        if (resolved == folder || (resolved.size() > folder.size() && resolved.starts_with(folder) &&
                                   (folder == "/" || resolved[folder.size()] == '/')))
            return true;
    }
    return false;
}

// Stores variables, following includes where a file system is given.
class config_store_sink final : public config_sink {
public:
    // git_dir and scope are borrowed and must outlive the sink. Without a file system no include
    // is followed, and only then may scope be null.
    config_store_sink(file_system* fs, error_log* log, substring git_dir, std::string file_path, int32_t level,
                      config* target, int depth, include_scope const* scope)
        : fs(fs), log(log), git_dir(git_dir), file_path(std::move(file_path)), level(level), target(target),
          depth(depth), scope(scope) {}

    bool variable(std::string const& section, std::string const* subsection, std::string const& name,
                  std::string const& value) override {
        std::string key = section;
        // An empty subsection still adds its dot, so [a ""] with "x" gives "a..x", apart from
        // "a.x". Before any header the key is the bare name.
        if (subsection) key += "." + *subsection;
        if (!key.empty()) key += ".";
        key += name;
        target->set(std::move(key), value, level);
        // Stored before the include is read, as git does, so that an
        // included file's own "path" is the later value.
        return !fs || name != "path" || include(section, subsection, value);
    }

private:
    // True means carry on, which also covers a condition that does not hold and one of an unknown
    // kind. Only an include that was tried and failed gives false.
    bool include(std::string const& section, std::string const* subsection, std::string const& value) {
        if (section == "include" && !subsection) return include_file(value);
        if (section == "includeif" && subsection) {
            // The section arrives lower-cased but the subsection as written, so the condition's
            // own case counts: "gitdir:" has to match exactly, "gitdir/i:" in any case.
            substring const condition(*subsection);
            if (condition.begins_with("gitdir:"))
                return !gitdir_matches(substring(condition.begin + 7, condition.end), false) || include_file(value);
            if (condition.begins_with_ignore_case("gitdir/i:"))
                return !gitdir_matches(substring(condition.begin + 9, condition.end), true) || include_file(value);
        }
        return true;
    }

    std::string folder_of_file() const { return branch_path(file_path).str(); }

    bool gitdir_matches(substring condition, bool ignore_case) const {
        std::string pattern;
        if (condition.begins_with("~/")) {
            // Only the "~" is dropped, so the slash after it joins the two parts: "~/work/" with
            // the home "/home/u" gives "/home/u/work/".
            pattern = home_dir() + condition.substr(1).str();
        } else if (condition.begins_with("./")) {
            // "./" is relative to the file that holds the include, not to the repository or the
            // working folder.
            pattern = folder_of_file();
            if (pattern.empty() || pattern.back() != '/') pattern += '/';
            pattern += condition.substr(2).str();
        } else {
            pattern = condition.str();
            if (!condition.begins_with("/")) pattern.insert(0, "**/");
        }
        if (!pattern.empty() && pattern.back() == '/') pattern += "**";
        for (char& c : pattern) {
            if (c == '\\') c = '/';
        }
        auto compiled = parse_path_pattern(pattern, {}, ignore_case);
        if (!compiled) return false;
        // Only the folder is lowered here; for the pattern, the flag is passed to
        // parse_path_pattern.
        std::string dir = ignore_case ? lowered(git_dir.str()) : git_dir.str();
        if (!dir.empty() && dir[0] == '/') dir.erase(0, 1);
        uint8_t matched = 0;
        apply_path_pattern(view_of(*compiled), make_path_parts(dir.data(), dir.data() + dir.size()), true,
                           &matched);
        return matched != 0;
    }

    bool include_file(std::string const& value) {
        std::string path;
        if (value.starts_with("/")) {
            path = value;
        } else if (value.starts_with("~/")) {
            path = make_full_path(home_dir(), substring(value).substr(2));
        } else if (value.starts_with("~")) {
            // The "~name" form is not resolved, and it fails the whole load instead of being
            // passed over.
            log_error(log, basic_error{{"operator()", config_source, 0}, "Failed to resolve config path: " + value});
            return false;
        } else {
            path = make_full_path(folder_of_file(), value);
        }
        // Only the repository's own configuration is held to the scope; system, XDG and global
        // files may include from anywhere. The resolved path is compared, so a link inside the
        // repository that leads out of it counts as outside. Such a file is logged and left out,
        // and the load goes on.
        if (level == config_level_local && !scope->folders.empty() && !inside_scope(*scope, real_path(fs, path))) {
            log_error(log, basic_error{{"operator()", config_source, 0},
                                       "Config include outside the repository not read: " + path});
            return true;
        }
        // A syntax error two includes down is logged by the parser and then once by each of the
        // two includes above it, which gives the chain of files.
        if (!read_config_file(fs, log, git_dir, path, level, target, depth + 1, *scope)) {
            log_error(log, basic_error{{"operator()", config_source, 0}, "Failed to read includeif config: " + path});
            return false;
        }
        return true;
    }

    file_system* const fs;
    error_log* const log;
    substring const git_dir;
    std::string const file_path;
    int32_t const level;
    config* const target;
    int const depth;
    include_scope const* const scope;
};

}  // namespace

include_scope repository_include_scope(file_system* fs, substring git_dir, substring work_tree) {
    include_scope scope;
    auto add = [&](substring folder) {
        std::string resolved = real_path(fs, folder);
        // A folder that cannot be resolved is left out, since an empty string would name no place
        // to compare with.
        if (!resolved.empty()) scope.folders.push_back(std::move(resolved));
    };
    add(git_dir);
    // In a linked work tree the git folder holds this file, which names the main git folder.
    // "../.." in "/r/.git/worktrees/w" leads to "/r/.git", so includes from there are allowed too.
    auto common = fs->read_file(git_dir.str() + "/commondir", true, size_limit::no_limit);
    if (common.ok()) {
        // The line end has to go, or it would become part of the path.
        std::string text(common.value()->data(), common.value()->size());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) add(make_full_path(git_dir, text));
    }
    if (!work_tree.empty()) add(work_tree);
    return scope;
}

bool read_config_file(file_system* fs, error_log* log, substring git_dir, substring file_path, int32_t level,
                      config* target, int depth, include_scope const& scope) {
    // The depth grows by one with each include, so a file that includes itself ends here as a
    // failure and does not recurse without end.
    if (depth > deepest_config_include) return false;
    auto contents = fs->read_file(file_path, true, size_limit::config_limit);
    // A file that cannot be read counts as empty, so missing system or global files do not fail
    // the load.
    if (!contents.ok()) return true;
    config_store_sink sink(fs, log, git_dir, file_path.str(), level, target, depth, &scope);
    // The contents stay alive in this frame while includes are read, because the parser goes on in
    // them afterwards.
    return parse_config(substring(contents.value()->data(), contents.value()->data() + contents.value()->size()),
                        &sink, log);
}

SP<config> load_config(file_system* fs, error_log* log, config_layers const& files, substring git_dir,
                       substring work_tree) {
    SP<config> loaded(new config);
    include_scope const anywhere;
    for (config_file const& file : files) {
        // These files get the repository's git_dir as well, so that a "gitdir:" condition in a
        // global file can be tested against this repository.
        if (!read_config_file(fs, log, git_dir, file.path, file.level, loaded.get(), 0, anywhere)) return nullptr;
    }
    include_scope const scope = repository_include_scope(fs, git_dir, work_tree);
    // Read last, so that the repository's own values replace those of the layers.
    if (!read_config_file(fs, log, git_dir, git_dir.str() + "/config", config_level_local, loaded.get(), 0, scope))
        return nullptr;
    return loaded;
}

SP<config> load_config_file(file_system* fs, error_log* log, substring git_dir, substring file_path) {
    SP<config> loaded(new config);
    // Without a work tree, includes are held to the git folder and the common folder it names.
    include_scope const scope = repository_include_scope(fs, git_dir, {});
    if (!read_config_file(fs, log, git_dir, file_path, config_level_local, loaded.get(), 0, scope)) return nullptr;
    return loaded;
}

SP<config> parse_config_text(substring text, error_log* log) {
    SP<config> parsed(new config);
    // With no file system, an include's path is stored like any other value and not followed, so
    // the null scope is not touched.
    config_store_sink sink(nullptr, log, {}, {}, config_level_local, parsed.get(), 0, nullptr);
    if (!parse_config(text, &sink, log)) return nullptr;
    return parsed;
}

}  // namespace zgit
