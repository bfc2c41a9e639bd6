/*
 * Finds the build systems that apply, picks one with its variant and runs or cancels it through a
 * window command. Project entries and resource files both become build_action pairs of system and
 * variant, and an empty variant stands for the system itself. The list of relevant actions, in its
 * order, is also the key under which an earlier choice is remembered. Building and cancelling
 * consult the same state in the same order: a single action, the remembered choice, then the last
 * action. That state is saved and loaded with the session.
 */
#include "app/build/build_system_manager.h"

#include <algorithm>

#include "app/window/edit_window.h"
#include "core/error.h"
#include "core/json_reader.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"
#include "plugin/api_log.h"
#include "ui/commands/command.h"

namespace {

constexpr unsigned long largest_build_file = 0x40000000;

// `failure` may be null when the caller does not need the reason.
bool parse_build_system(std::string const& id, substring text, value* out, error* failure) {
    int line = 0, column = 0;
    char const* message = nullptr;
    if (parse_value(text, out, &line, &column, &message)) return true;
    if (failure) {
        failure->action = "parse build system";
        failure->message = message ? message : "";
        failure->add_context(id, line, column);
    }
    return false;
}

// For the log: a system "Make" and its variant "Run" read "[Make#, Make#Run]".
std::string list_text(std::vector<build_action> const& actions) {
    std::string out = "[";
    for (size_t i = 0; i < actions.size(); ++i) {
        if (i) out += ", ";
        out += actions[i].system + "#" + actions[i].variant;
    }
    return out + "]";
}

void log_build(std::string const& line) {
    if (api_get_log_build_systems()) CORVANE_LOG_HERE << "build: " << line;
}

bool contains(std::vector<build_action> const& list, build_action const& a) {
    return std::find(list.begin(), list.end(), a) != list.end();
}

value action_value(build_action const& a) {
    value out;
    value_array& pair = out.set_array();
    pair.push_back(value(a.system));
    pair.push_back(value(a.variant));
    return out;
}

// Reads the two-string form that action_value writes; for anything else it returns false and
// leaves `out` as it was.
bool action_of(value const& v, build_action* out) {
    if (v.kind() != vkARRAY || v.as_array().size() != 2) return false;
    value const& s = v.as_array()[0];
    value const& n = v.as_array()[1];
    if (s.kind() != vkSTRING || n.kind() != vkSTRING) return false;
    *out = {s.as_string(), n.as_string()};
    return true;
}

// An absent key or a value of another kind leaves `*out` unchanged.
template <class T>
void read_member(value_map const& state, char const* key, value_kind kind, T* out) {
    auto const found = state.find(key);
    if (found != state.end() && found->second.kind() == kind) found->second.copy_to(out);
}

}  // namespace

// "Packages/Make.corvane-build" with the variant "Run" shows as "Make - Run". Other names keep
// what follows a dot, so a project's "my.app" stays "my.app".
std::string build_action_caption(build_action const& action) {
    path_parts const parts = decompose(action.system);
    std::string out = parts.ext == substring("corvane-build") ? parts.stem.str() : parts.name.str();
    if (!action.variant.empty()) out += " - " + action.variant;
    return out;
}

build_system_manager::build_system_manager(resource_loader* resources, edit_window* window)
    : resources_(resources), window_(window) {}

// The pointers lead into project_data_ and are good only until it is replaced. Entries without a
// string "name" are skipped, so positions in project_build_system_names count the named ones
// alone.
std::vector<std::pair<std::string, value const*>> build_system_manager::project_entries() const {
    std::vector<std::pair<std::string, value const*>> out;
    value const* list = nullptr;
    if (project_data_.kind() != vkOBJECT || !project_data_.find_member("build_systems", &list) ||
        list->kind() != vkARRAY)
        return out;
    for (value const& item : list->as_array()) {
        value const* name = nullptr;
        if (item.kind() == vkOBJECT && item.find_member("name", &name) && name->kind() == vkSTRING)
            out.push_back({name->as_string(), &item});
    }
    return out;
}

// Copies, sorted by name rather than in the project's order; of two entries with one name the
// later stays.
std::map<std::string, value> build_system_manager::project_build_systems() const {
    std::map<std::string, value> out;
    for (auto const& [name, item] : project_entries()) out[name] = *item;
    return out;
}

std::vector<std::string> build_system_manager::project_build_system_names() const {
    std::vector<std::string> out;
    for (auto const& entry : project_entries()) out.push_back(entry.first);
    return out;
}

bool build_system_manager::load_build_system(std::string const& id, value* out, error* failure) const {
    // `failure` is not filled in here; run_build_action tests for an empty id itself before it
    // gets this far.
    if (id.empty()) return false;
    // A project entry takes precedence over a resource whose path is the same as its name.
    std::map<std::string, value> const project = project_build_systems();
    if (auto found = project.find(id); found != project.end()) {
        *out = found->second;
        // The name only identifies the entry and is no argument for the target command.
        out->as_object().erase("name");
        return true;
    }
    string_buffer text;
    if (resources_) resources_->read_resource(id, &text, largest_build_file, nullptr);
    return parse_build_system(id, substring(text.str()), out, failure);
}

bool build_system_manager::loaded_and_applies(std::string const& id, value const& system, std::string const* variant,
                                              build_context const& context) const {
    // A pin overrides selector, patterns and key files, and also the test that the variant exists.
    // The caller still filters the pinned system's variants by name.
    if (!pinned.empty()) return id == pinned;
    return build_system_matches(system, variant, context.file_name, context.scope, context.first_folder);
}

// A null filter lets everything through, while an empty variant asks for the system itself. For
// "Make" with the variants "Run" and "Clean", null gives three actions, "" gives the one with the
// empty variant, and "Run" gives one. Project systems come before resource files. The order
// matters, because the whole vector is the key of `choices`.
std::vector<build_action> build_system_manager::relevant_build_actions(std::string const* system,
                                                                       std::string const* variant,
                                                                       build_context const& context) const {
    std::vector<std::pair<std::string, value>> kept;
    for (auto const& [name, item] : project_build_systems()) {
        if (system && *system != name) continue;
        if (loaded_and_applies(name, item, variant, context)) kept.push_back({name, item});
    }
    if (resources_) {
        memory_arena arena;
        std::vector<file_info> files;
        resources_->find_resources("*.corvane-build", &files, &arena);
        for (file_info const& file : files) {
            std::string const path = file.path.str();
            // Tested before reading, so that a request for one system does not parse the other
            // files.
            if (system && *system != path) continue;
            string_buffer text;
            resources_->read_resource(path, &text, largest_build_file, nullptr);
            value parsed;
            error failure;
            if (!parse_build_system(path, substring(text.str()), &parsed, &failure)) {
                // The log line already says what failed, so the action is not repeated.
                failure.action.clear();
                CORVANE_LOG_HERE << "Error parsing build system: " << failure.format();
                // A file that does not parse is left out, and the others are still offered.
                continue;
            }
            if (loaded_and_applies(path, parsed, variant, context)) kept.push_back({path, std::move(parsed)});
        }
    }
    std::vector<build_action> out;
    for (auto const& [id, item] : kept) {
        for (std::string const& name : build_system_variant_names(item)) {
            if (!variant || *variant == name) out.push_back({id, name});
        }
    }
    return out;
}

// Tries, in order, the only action, the remembered choice for this very list and the last action,
// and asks the user when none of them settles it. `select` skips the two memories, but a single
// action is still built without asking.
void build_system_manager::choose_and_build(std::string const* system, std::string const* variant, bool select,
                                            build_context const& context) {
    std::vector<build_action> const actions = relevant_build_actions(system, variant, context);
    log_build("relevant build actions with scope " + context.scope + "- " + list_text(actions));
    if (actions.empty()) {
        notification_manager()->set_status(variant ? "No Build System with variant " + *variant : "No Build System");
        return;
    }
    if (actions.size() == 1) {
        log_build("Only one relevant build action, building with it");
        run_build_action(actions[0].system, actions[0].variant, context.variables);
        return;
    }
    if (!select) {
        // Found only when the list is the same action for action. A file to which one more system
        // applies gives another key, and so has its own choice.
        if (auto found = choices.find(actions); found != choices.end()) {
            log_build("building with previous choice");
            // Copied, so that the references passed on do not lead into `choices`, which could
            // change while the command runs.
            build_action const chosen = found->second;
            run_build_action(chosen.system, chosen.variant, context.variables);
            return;
        }
        // The last action counts only if it is relevant here; one from another kind of file is not
        // reused.
        if (contains(actions, last)) {
            log_build("building with last build action");
            build_action const chosen = last;
            run_build_action(chosen.system, chosen.variant, context.variables);
            return;
        }
    }
    log_build("prompting to choose build action");
    value args;
    // Each entry runs "build" again with both system and variant named, which narrows the list to
    // the picked action.
    value_array& items = args.set_object()["items"].set_array();
    for (build_action const& a : actions) {
        value item;
        value_map& entry = item.set_object();
        entry["command"] = value("build");
        value_map& build_args = entry["args"].set_object();
        build_args["build_system"] = value(a.system);
        build_args["variant"] = value(a.variant);
        // The two flags tell which filters were open when the user was asked. record_choice needs
        // them to form the same list again.
        if (!system) build_args["choice_build_system"] = value::make_bool(true);
        if (!variant) build_args["choice_variant"] = value::make_bool(true);
        entry["caption"] = value(build_action_caption(a));
        items.push_back(std::move(item));
    }
    if (window_) window_->run_command("quick_panel", args, nullptr);
}

void build_system_manager::record_choice(std::string const& system, std::string const& variant, bool choice_system,
                                         bool choice_variant, build_context const& context) {
    // With neither part chosen from a list, there is no choice to remember and `last` stays as it
    // is.
    if (!choice_system && !choice_variant) return;
    // Set even when the test below fails, so the action can still serve as the last one elsewhere.
    last = {system, variant};
    // Lifts the filters the user chose among, which gives back the list that was offered. If any
    // system with the variant "Run" was asked for and "Make" picked, the filters are null and
    // "Run", and the choice is kept under all "Run" actions instead of under Make's alone.
    std::vector<build_action> const actions =
        relevant_build_actions(choice_system ? nullptr : &system, choice_variant ? nullptr : &variant, context);
    if (contains(actions, last)) choices[actions] = last;
}

void build_system_manager::run_build_action(std::string const& system, std::string const& variant,
                                            build_variables const& variables) {
    if (system.empty()) {
        notification_manager()->show_error("No Build System");
        return;
    }
    value args;
    error failure;
    if (!load_build_system(system, &args, &failure)) {
        notification_manager()->show_error(failure.format());
        return;
    }
    std::string target = "exec";
    if (args.kind() == vkOBJECT) {
        // Applied before "target" is read, so a variant or the "linux" section can name another
        // target.
        apply_variant_and_platform(variant, &args, variables);
        value const* named = nullptr;
        if (args.find_member("target", &named) && named->kind() == vkSTRING)
            target = named->as_string();
        else if (!args.find_member("kill_previous", &named))
            args.as_object()["kill_previous"] = value::make_bool(true);
        // Stripping erases "target", whose text has been copied by now.
        strip_build_system_keys(&args);
    }
    command* found = window_ ? window_->find_command(target) : nullptr;
    if (!found) {
        CORVANE_LOG_HERE << "Unable to find target command: " << target;
        return;
    }
    value_map const empty;
    found->run(args, &empty);
}

// Returns the command that would end the build and fills `args` for it, but does not run it. The
// action is picked as in choose_and_build, except that null is returned where the user would have
// been asked.
command* build_system_manager::find_cancel_command(std::string const* system, std::string const* variant,
                                                   build_context const& context, value* args) {
    std::vector<build_action> const actions = relevant_build_actions(system, variant, context);
    build_action taken;
    if (actions.size() == 1) {
        taken = actions[0];
    } else if (actions.empty()) {
        return nullptr;
    } else if (auto found = choices.find(actions); found != choices.end()) {
        taken = found->second;
    } else if (contains(actions, last)) {
        taken = last;
    } else {
        return nullptr;
    }
    error failure;
    if (!load_build_system(taken.system, args, &failure)) {
        CORVANE_LOG_HERE << failure.format();
        return nullptr;
    }
    std::string target = "exec";
    value const* named = nullptr;
    if (args->find_member("target", &named) && named->kind() == vkSTRING) target = named->as_string();
    // Only "exec" is known to cancel through "kill"; another target needs a "cancel" member of its
    // own.
    std::string cancel = target == "exec" ? "exec" : "";
    if (args->kind() == vkOBJECT) {
        apply_variant_and_platform(taken.variant, args, context.variables);
        bool cancel_given = false;
        value const* how = nullptr;
        // A string names the command that cancels. An object keeps the target command and changes
        // its arguments: "target": "my_build" with "cancel": {"stop": true} runs my_build with
        // "stop" set to true.
        if (args->find_member("cancel", &how) && how->kind() == vkSTRING) {
            cancel = how->as_string();
            cancel_given = true;
        } else if (how && how->kind() == vkOBJECT) {
            // Copied, because the loop writes into the object that holds it.
            value const keys = *how;
            for (auto const& [key, item] : keys.as_object()) {
                if (key != "cancel") args->as_object()[key] = item;
            }
            cancel = target;
            cancel_given = true;
        }
        // Comes after "cancel" has been read, as that key is erased too.
        strip_build_system_keys(args);
        // "kill" is added only when the system says nothing about cancelling; with a "cancel" of
        // its own, the arguments are left as it gave them.
        if (!cancel_given && cancel == "exec") args->as_object()["kill"] = value::make_bool(true);
    }
    // The target has no known way to cancel, so there is no command to offer.
    if (cancel.empty()) return nullptr;
    command* found = window_ ? window_->find_command(cancel) : nullptr;
    if (!found) CORVANE_LOG_HERE << "Unable to find cancel_build command: " << cancel;
    return found;
}

void build_system_manager::palette_commands(std::vector<value>* out, build_context const& context) const {
    for (build_action const& a : relevant_build_actions(nullptr, nullptr, context)) {
        value loaded;
        // An action that no longer loads is left out without a message.
        if (!load_build_system(a.system, &loaded, nullptr)) continue;
        value const* name = nullptr;
        // A file can carry a "name" for display. For a project entry load_build_system has erased
        // it, so the text comes from the id, which is that same name.
        std::string shown = loaded.find_member("name", &name) && name->kind() == vkSTRING
                                ? name->as_string()
                                : base_name(a.system).str();
        if (!a.variant.empty()) shown += " - " + a.variant;
        value entry;
        value_map& e = entry.set_object();
        e["caption"] = value("Build With: " + shown);
        e["command"] = value("build");
        value_map& build_args = e["args"].set_object();
        build_args["build_system"] = value(a.system);
        build_args["variant"] = value(a.variant);
        out->push_back(std::move(entry));
    }
    // These two come after the systems and are there even when none applies.
    for (auto const& [caption, name] : {std::pair{"Build: Cancel", "cancel_build"},
                                        std::pair{"Build: New Build System", "new_build_system"}}) {
        value entry;
        entry.set_object()["caption"] = value(caption);
        entry.as_object()["command"] = value(name);
        out->push_back(std::move(entry));
    }
}

void build_system_manager::save_state(value_map* state) const {
    (*state)["build_system"] = value(last.system);
    (*state)["build_variant"] = value(last.variant);
    // The keys of `choices` are lists, which cannot be the keys of a JSON object, so each choice
    // is written as a pair of list and chosen action: [[["Make", ""], ["Make", "Run"]], ["Make",
    // "Run"]]. The list keeps its order, without which the key would not be found again.
    value list;
    value_array& all = list.set_array();
    for (auto const& [actions, chosen] : choices) {
        value element;
        value_array& pair = element.set_array();
        value listed;
        value_array& members = listed.set_array();
        for (build_action const& a : actions) members.push_back(action_value(a));
        pair.push_back(std::move(listed));
        pair.push_back(action_value(chosen));
        all.push_back(std::move(element));
    }
    (*state)["build_system_choices"] = std::move(list);
    (*state)["pinned_build_system"] = value(pinned);
}

void build_system_manager::load_state(value_map const& state) {
    read_member(state, "build_system", vkSTRING, &last.system);
    read_member(state, "build_variant", vkSTRING, &last.variant);
    read_member(state, "pinned_build_system", vkSTRING, &pinned);
    // Earlier choices go even when the state has none, whereas the three strings above keep their
    // values when their keys are absent.
    choices.clear();
    auto const found = state.find("build_system_choices");
    if (found == state.end() || found->second.kind() != vkARRAY) return;
    // Reading stops at the first element of another form; those before it
    // stay.
    for (value const& element : found->second.as_array()) {
        if (element.kind() != vkARRAY || element.as_array().size() != 2) return;
        value const& listed = element.as_array()[0];
        build_action chosen;
        if (listed.kind() != vkARRAY || !action_of(element.as_array()[1], &chosen)) return;
        std::vector<build_action> actions;
        for (value const& a : listed.as_array()) {
            build_action one;
            // Nothing of a half-read element is kept, since it enters `choices` only once
            // complete.
            if (!action_of(a, &one)) return;
            actions.push_back(std::move(one));
        }
        // Where a list appears twice, the first choice stays.
        choices.try_emplace(std::move(actions), std::move(chosen));
    }
}
