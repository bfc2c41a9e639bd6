/*
 * Loads a theme as a chain of layers: the optional override, the theme's copies, the copies of
 * each file it extends, and last the base text. Reads are asynchronous and counted in `pending`;
 * when the count reaches zero, finish_one looks in the newest layer for "extends" and either
 * starts the next layer or ends the chain. The parse then walks the layers backwards, base first
 * and override last, and fills the theme before dropping the count taken by begin_load.
 */
#include "ui/theme/load_theme.h"

#include <deque>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/settings.h"
#include "ui/menus/parse_value_read.h"
#include "ui/theme/base_theme.h"
#include "ui/theme/file_icon_table.h"
#include "ui/theme/read_theme_rules.h"
#include "ui/theme/theme_values.h"

namespace {

constexpr unsigned long max_theme_bytes = 1ul << 30;
// A label for error messages and the theme's path list; the text itself comes from
// base_theme_text().
constexpr char const base_theme_path[] = "{memory}/Base.corvane-theme";

using file_entry = theme_file_entry;

// One running load; deletes itself once the theme is parsed.
class load_theme_operation {
public:
    load_theme_operation(loaded_theme* target, SP<settings> conditions)
        : target(target), conditions(std::move(conditions)) {}

    void start(substring theme_name, substring path_override, substring override_text);

private:
    // Starts the reads of a theme file's copies and of its icon sibling;
    // false when there was nothing to read.
    bool load_file(substring path, bool first_copy_only);
    void read_icon_files(substring name);
    void read_into(file_entry* entry);
    void finish_one();
    // After a cycle or a missing file: the base layer, then the parse.
    void end_chain();
    void parse();

    SP<loaded_theme> const target;
    SP<settings> const conditions;
    // Starts at 1 on behalf of start(), so reads that end at once cannot finish the load before
    // the base and the icon files are set up.
    int pending = 1;
    int reads_started = 0;
    value base;
    // Deques: the reads hold pointers to their entries.
    std::deque<std::deque<file_entry>> layers;
    std::deque<file_entry> icon_files;
    std::vector<error> errors;
};

void load_theme_operation::start(substring theme_name, substring path_override, substring override_text) {
    if (!override_text.empty()) {
        value parsed;
        if (parse_value(override_text, &parsed, nullptr, nullptr, nullptr) && parsed.kind() == vkARRAY) {
            layers.emplace_back().push_back({"{memory}/Override.corvane-theme", std::move(parsed)});
        }
    }
    if (path_override.empty()) {
        load_file(theme_name, false);
    } else {
        load_file(path_override, true);
    }
    parse_value(substring(base_theme_text()), &base, nullptr, nullptr, nullptr);
    for (std::string const& name : loaded_theme::icon_theme_names(conditions.get())) read_icon_files(substring(name));
    finish_one();
}

// Counts the read before starting it, as its callback may run during the call. The callback's
// finish_one can delete this object, so nothing may follow it there.
void load_theme_operation::read_into(file_entry* entry) {
    ++pending;
    ++reads_started;
    auto* read = new parse_value_read(&entry->v, [this](error const* failure) {
        if (failure) errors.push_back(*failure);
        finish_one();
    });
    target->resources()->read_resource_async(substring(entry->path), read, max_theme_bytes);
}

void load_theme_operation::read_icon_files(substring name) {
    memory_arena arena(4096);
    std::vector<file_info> copies;
    target->resources()->find_resource_variants(name, false, &copies, &arena);
    for (file_info const& copy : copies) read_into(&icon_files.emplace_back(file_entry{copy.path.str(), value()}));
}

// Adds a layer even when no copy is found, so layers.back() in finish_one stands for the file just
// asked for and not an older one. An icon sibling alone counts as started.
bool load_theme_operation::load_file(substring path, bool first_copy_only) {
    int const before = reads_started;
    read_icon_files(substring(with_extension(path, "corvane-file-icons")));
    memory_arena arena(4096);
    std::vector<file_info> copies;
    target->resources()->find_resource_variants(path, false, &copies, &arena);
    if (first_copy_only && copies.size() > 1) copies.resize(1);
    std::deque<file_entry>& layer = layers.emplace_back();
    for (file_info const& copy : copies) layer.push_back({copy.path.str(), value()});
    for (file_entry& entry : layer) read_into(&entry);
    return reads_started != before;
}

void load_theme_operation::finish_one() {
    if (--pending != 0) return;
    std::string extends;
    // With several copies, the last one holding a string "extends" wins; an empty string there
    // ends the chain.
    for (file_entry const& entry : layers.back()) {
        value const* name = nullptr;
        if (entry.v.kind() == vkOBJECT && entry.v.find_member("extends", &name) && name->kind() == vkSTRING) {
            extends = name->as_string();
        }
    }
    if (extends.empty()) return end_chain();
    // If A extends B and B extends A, the layers are A, B, A once the third is read; its path
    // equals the first layer's, so the chain ends there. The repeated layer stays in the list and
    // is parsed too.
    for (std::size_t older = 0; older + 1 < layers.size(); ++older) {
        for (file_entry const& a : layers[older]) {
            for (file_entry const& b : layers.back()) {
                if (a.path != b.path) continue;
                error cycle;
                cycle.action = "parse_file";
                cycle.message = "Dependency cycle on '" + b.path + "'";
                errors.push_back(std::move(cycle));
                return end_chain();
            }
        }
    }
    // Held while the reads start, which may end at once; a name with
    // nothing to read ends the chain now, so the load still finishes.
    ++pending;
    bool const started = load_file(substring(extends), false);
    if (started) return finish_one();
    --pending;
    error missing;
    missing.message = "Unable to find theme '" + extends + "'";
    errors.push_back(std::move(missing));
    end_chain();
}

// The base goes last in the list, which makes it the first one parsed. The object deletes itself
// here, so callers must return at once.
void load_theme_operation::end_chain() {
    layers.emplace_back().push_back({base_theme_path, std::move(base)});
    parse();
    delete this;
}

void load_theme_operation::parse() {
    theme_parse_context context(target.get(), &errors);
    // The variables of the whole chain are defined before the first rule is read, so a base rule
    // is read with the variables of the files that extend it already known.
    for (std::size_t i = layers.size(); i-- > 0;) {
        for (file_entry const& entry : layers[i]) {
            context.path = entry.path;
            target->add_path(entry.path);
            value const* variables = nullptr;
            if (entry.v.kind() != vkOBJECT || !entry.v.find_member("variables", &variables)) continue;
            if (variables->kind() != vkOBJECT) {
                context.add_error("\"variables\" must be an object", *variables);
                continue;
            }
            for (auto const& [name, v] : variables->as_object()) context.define_variable(name, v);
        }
    }
    build_file_icon_table(target.get(), icon_files);
    context.make_css_variables();
    for (std::size_t i = layers.size(); i-- > 0;) {
        for (file_entry const& entry : layers[i]) {
            context.path = entry.path;
            read_theme_rules(entry.v, conditions.get(), &context);
        }
    }
    if (!target->build_class_index()) {
        error too_many;
        too_many.message = "too many rules";
        errors.push_back(std::move(too_many));
    }
    if (!errors.empty()) {
        log_helper() << "Errors parsing theme:";
        for (error const& e : errors) log_helper() << "  " << e.format();
    }
    // Drops the count taken by begin_load. Textures still loading hold counts of their own, so the
    // ready callback runs here only when none is left.
    target->finish_pending();
}

}  // namespace

void load_theme(loaded_theme* target, substring theme_name, substring path_override, substring override_text,
                SP<settings> conditions, theme_ready_callback ready, void* user) {
    // Must come first: it takes the count that keeps the theme from becoming ready early, and it
    // reads `conditions` before the next statement moves it away.
    target->begin_load(conditions.get(), ready, user);
    (new load_theme_operation(target, std::move(conditions)))->start(theme_name, path_override, override_text);
}
