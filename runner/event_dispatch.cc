/*
 * Turns editor messages into handler calls: the 32-bit id at the start picks an entry of a table
 * built at compile time, and that entry decodes the arguments and calls the on_event overload
 * tagged with the id. Events 1, 3 and 44 skip the decoding and go straight to their functions.
 * Many handlers ask hook_listened first, so that an unheard hook costs no Python call. Two flags,
 * saved and restored around each main-thread dispatch, tell whether an event arrived inside
 * another, and run_notification defers its work while the blocking one is set.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/event_dispatch.h"

#include <array>
#include <utility>

#include "core/string_buffer.h"
#include "core/thread.h"
#include "core/work_queue.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "plugin/transport/event_hooks.h"
#include "runner/listened_hooks.h"
#include "runner/listened_hooks_report.h"
#include "runner/pending_notifications.h"
#include "runner/py_call.h"
#include "runner/request_functions.h"
#include "runner/runner_state.h"
#include "runner/view_text_cache.h"

namespace {

using namespace runner_py;
using plugin_api::object_id;
using command_list = std::vector<std::pair<object_id, std::string>>;

char const* const plugin_module = "corvane_plugin";

// Set by event 4, never cleared: before it, events 7 to 39 call no Python.
bool g_api_ready = false;
// True while the main thread is inside a dispatch, so that an event arriving then is known to be
// nested. Only handle_protocol_message writes it.
bool g_is_main_thread_handling_message = false;

// The queued call captures the pointer, not the text, so the name must outlive it; the callers
// pass string literals.
void queue_plugin_call(char const* function) {
    async_work_queue().push([function] { py_call(plugin_module, function); });
}

// Makes the event id a type, so overload resolution picks the handler at compile time.
template <uint32_t Id>
using tag = std::integral_constant<uint32_t, Id>;

// Serves the whole notification range from one table, whose row Id - first_notification_event
// names the hooks. The view is attached first, whether or not anyone listens, then the
// asynchronous hook is queued, then the plain one runs here. The queued call may therefore start
// before the plain one has finished.
template <uint32_t Id>
    requires(Id >= plugin_api::first_notification_event && Id <= plugin_api::last_notification_event)
int32_t on_event(tag<Id>, uint32_t object) {
    plugin_api::notification_hooks const& n = plugin_api::notification_events[Id - plugin_api::first_notification_event];
    if (n.attaches_view) py_call(plugin_module, "attach_view", object);
    if (char const* async_function = n.async_hook; async_function && hook_listened(async_function)) {
        async_work_queue().push([async_function, object] { py_call(plugin_module, async_function, object); });
    }
    // Event 18 detaches the view's listeners: no hook of theirs.
    if (Id == 18 || hook_listened(n.hook)) py_call(plugin_module, n.hook, object);
    return 0;
}

void on_event(tag<2>, std::vector<std::string> const&) {}

int32_t on_event(tag<4>) {
    // Set before on_api_ready runs, so that events nested inside that call already reach their
    // handlers.
    g_api_ready = true;
    py_call(plugin_module, "on_api_ready");
    queue_plugin_call("synthesize_on_activated_async");
    return 0;
}

std::vector<plugin_api::profile_data_t> on_event(tag<5>) {
    return py_call_return<std::vector<plugin_api::profile_data_t>>(plugin_module, "get_profiling_data");
}

// The corvane object of an id under `name` in the dictionary, None when it
// cannot be made.
void bind_object(PyObject* dict, char const* name, char const* maker, uint32_t id) {
    owned_py_object module(load_module("corvane"));
    owned_py_object made(call_for_result<PyObject*>(module.get(), maker, id));
    // The dictionary takes a reference of its own, so the one in made can be dropped on return.
    PyDict_SetItemString(dict, name, made ? made.get() : Py_None);
}

// The source runs in __main__ with window, view, sheet and buffer bound;
// an expression's value goes through the display hook.
int32_t on_event(tag<6>, std::string const& source) {
    // Held to the end, because main_module and dict are borrowed references used until the
    // evaluation is over.
    python_lock lock;
    PyObject* main_module = PyImport_AddModule("__main__");
    if (!main_module) {
        PyErr_Clear();
        return 0;
    }
    // The answers feed the later requests: the window id goes into 215 and 214, the view id into
    // 62. A request without an answer counts as id 0, and the chain goes on with that.
    uint32_t const window = send_request<216>().value_or(0);
    uint32_t const view = send_request<215>(window).value_or(0);
    uint32_t const sheet = send_request<214>(window).value_or(0);
    uint32_t const buffer = send_request<62>(view).value_or(0);
    PyObject* dict = PyModule_GetDict(main_module);
    bind_object(dict, "window", "Window", window);
    bind_object(dict, "view", "View", view);
    bind_object(dict, "sheet", "make_sheet", sheet);
    bind_object(dict, "buffer", "Buffer", buffer);
    // Single mode is tried first because it shows an expression's value: 1 + 1 prints 2. Several
    // statements, such as a = 1 and b = 2 on two lines, do not compile that way, so the error is
    // cleared and file mode takes them. When both modes fail, the error printed is the second one.
    owned_py_object code(Py_CompileStringExFlags(source.c_str(), "__main__", Py_single_input, nullptr, -1));
    if (!code) {
        PyErr_Clear();
        code.reset(Py_CompileStringExFlags(source.c_str(), "__main__", Py_file_input, nullptr, -1));
    }
    // One dictionary serves as globals and locals, so names the source defines stay in __main__
    // for the next run. The result object is dropped at once.
    if (code) owned_py_object(PyEval_EvalCode(code.get(), dict, dict));
    if (PyErr_Occurred()) PyErr_Print();
    return 0;
}

std::pair<std::string, value> on_event(tag<33>, uint32_t view, std::string const& name, value const& arguments) {
    // With no listener the answer is an empty name and a default value, the same as before event
    // 4.
    if (!hook_listened("on_text_command")) return {};
    return py_call_return<std::pair<std::string, value>>(plugin_module, "on_text_command", view, name, arguments);
}

std::pair<std::string, value> on_event(tag<34>, uint32_t window, std::string const& name, value const& arguments) {
    if (!hook_listened("on_window_command")) return {};
    return py_call_return<std::pair<std::string, value>>(plugin_module, "on_window_command", window, name,
                                                         arguments);
}

int32_t on_event(tag<35>, uint32_t view, std::string const& name, value const& arguments) {
    if (hook_listened("on_post_text_command")) py_call(plugin_module, "on_post_text_command", view, name, arguments);
    return 0;
}

int32_t on_event(tag<36>, uint32_t window, std::string const& name, value const& arguments) {
    if (hook_listened("on_post_window_command"))
        py_call(plugin_module, "on_post_window_command", window, name, arguments);
    return 0;
}

bool on_event(tag<37>, uint32_t view, std::string const& key, int32_t op, value const& operand, bool match_all) {
    if (!hook_listened("on_query_context")) return false;
    return py_call_return<bool>(plugin_module, "on_query_context", view, key, op, operand, match_all);
}

// Only announces the query: the answer comes later with request 197, sent
// even when no listener has completions (so it is never skipped).
int32_t on_event(tag<38>, uint32_t view, uint32_t request_id, std::string const& prefix,
                 std::vector<int64_t> const& locations) {
    py_call(plugin_module, "on_query_completions", view, request_id, prefix, locations);
    return 0;
}

int32_t on_event(tag<39>, uint32_t view, int64_t point, int32_t zone) {
    if (hook_listened("on_hover")) py_call(plugin_module, "on_hover", view, point, zone);
    return 0;
}

// Shared by events 40 and 41. The second call is queued only once reload_plugin has returned, so
// it cannot overtake the load.
void reload_plugin(std::string const& module_name) {
    py_call(plugin_module, "reload_plugin", module_name);
    queue_plugin_call("synthesize_on_activated_async");
}

// Unlike event 41, which reloads at once, this one passes through run_notification and may be
// deferred.
void on_event(tag<40>, std::string const& module_name) { run_notification(40, module_name); }

int32_t on_event(tag<41>, std::string const& module_name) {
    reload_plugin(module_name);
    return 0;
}

int32_t on_event(tag<42>, std::string const& module_name) {
    py_call(plugin_module, "unload_plugin", module_name);
    return 0;
}

void on_event(tag<43>, std::vector<std::string> const& paths) {
    py_call(plugin_module, "update_compressed_packages", paths);
}

command_list on_event(tag<45>, uint32_t window) {
    return py_call_return<command_list>(plugin_module, "create_window_commands", window);
}

command_list on_event(tag<46>, uint32_t view) {
    return py_call_return<command_list>(plugin_module, "create_text_commands", view);
}

void on_event(tag<47>, object_id object) {
    // Zero stands for no object. Any other id is taken as the address of an object the editor
    // holds a reference to, so the 1 that event 54 answers for a step back must not come here.
    if (!object) return;
    python_lock lock;
    // Dropping the last reference runs the object's destructor, which needs the interpreter lock.
    Py_DECREF(object_of(object));
}

// Events 48 to 60: methods of command objects and input handlers.
std::string on_event(tag<48>, object_id object, value const& arguments) {
    return py_obj_call_return<std::string>(object, "description_", arguments);
}

std::string on_event(tag<49>, object_id object) {
    return py_obj_call_return<std::string>(object, "input_description");
}

// Text cached during one command's run is never used by a later one.
int32_t on_event(tag<50>, object_id object, int32_t edit_token, value const& arguments) {
    {
        python_lock lock;
        // A count and not a flag, since one command may run another: it goes to 1, then 2, back to
        // 1 and then 0. The braces let the lock go before run_ is called.
        ++g_cache_enabled;
    }
    py_obj_call(object, "run_", edit_token, arguments);
    python_lock lock;
    --g_cache_enabled;
    // This also happens after a nested command, while the count is still 1, so text the outer
    // command had cached is dropped too.
    clear_view_cache();
    return 0;
}

bool on_event(tag<51>, object_id object, value const& arguments) {
    return py_obj_call_return<bool>(object, "is_enabled_", arguments);
}

bool on_event(tag<52>, object_id object, value const& arguments) {
    return py_obj_call_return<bool>(object, "is_visible_", arguments);
}

bool on_event(tag<53>, object_id object, value const& arguments) {
    return py_obj_call_return<bool>(object, "is_checked_", arguments);
}

// {0, ""} for no handler, {1, ""} to go back a step, else the handler (kept
// for the editor until event 47) and its name.
std::pair<object_id, std::string> on_event(tag<54>, object_id object, value const& arguments) {
    // Anything but an object becomes an empty object, so create_input_handler_ can count on
    // getting one.
    value const given = arguments.kind() == vkOBJECT ? arguments : value(value_map());
    // Declared before handler, so the lock is still held when handler drops its reference on the
    // way out.
    python_lock lock;
    owned_py_object handler(py_obj_call_return<PyObject*>(object, "create_input_handler_", given));
    if (!handler || handler.get() == Py_None) return {0, std::string()};
    std::string name = call_for_result<std::string>(handler.get(), "name");
    if (name == "_Back") return {1, std::string()};
    // The id is the object's address. release() hands the reference to the editor instead of
    // dropping it, which keeps the object alive until event 47; the None and _Back returns above
    // let theirs go.
    return {object_id(reinterpret_cast<uintptr_t>(handler.release())), std::move(name)};
}

using setup_result = std::pair<std::vector<std::pair<plugin_api::overlay_item, value>>, value>;

setup_result on_event(tag<55>, object_id object, value const& arguments) {
    return py_obj_call_return<setup_result>(object, "setup_", arguments);
}

std::pair<std::string, int32_t> on_event(tag<56>, object_id object, value const& arguments) {
    return py_obj_call_return<std::pair<std::string, int32_t>>(object, "preview_", arguments);
}

bool on_event(tag<57>, object_id object, value const& arguments, value const& second) {
    return py_obj_call_return<bool>(object, "validate_", arguments, second);
}

int32_t on_event(tag<58>, object_id object) {
    py_obj_call(object, "cancel_");
    return 0;
}

int32_t on_event(tag<59>, object_id object, value const& arguments, value const& second) {
    py_obj_call(object, "confirm_", arguments, second);
    return 0;
}

// The same Python method as for event 48, with the text as one more argument.
std::string on_event(tag<60>, object_id object, value const& arguments, std::string const& text) {
    return py_obj_call_return<std::string>(object, "description_", arguments, text);
}

// Text listeners: the method if the listener has it, then its asynchronous
// form, queued with a reference to the listener of its own.
template <typename... Changes>
int32_t notify_text_listener(object_id object, char const* method, char const* async_method,
                             Changes&&... changes) {
    // The changes are passed as lvalues here, so they are still whole when they are moved into the
    // queued call below.
    if (py_has_attr(object, method)) py_obj_call(object, method, changes...);
    if (!py_has_attr(object, async_method)) return 0;
    {
        python_lock lock;
        // The editor may send event 47 before the queued call runs, and this reference keeps the
        // listener alive until then. It must be taken before the push, since the queue could
        // otherwise run the call and drop a reference it never had.
        Py_INCREF(object_of(object));
    }
    async_work_queue().push([object, async_method, ... changes = std::move(changes)] {
        py_obj_call(object, async_method, changes...);
        python_lock lock;
        Py_DECREF(object_of(object));
    });
    return 0;
}

int32_t on_event(tag<61>, object_id object, std::vector<plugin_api::text_change> const& changes) {
    // The queued call outlives this one, and nothing can be moved out of a const reference, so it
    // gets a copy of its own.
    std::vector<plugin_api::text_change> owned = changes;
    return notify_text_listener(object, "on_text_changed", "on_text_changed_async", std::move(owned));
}

int32_t on_event(tag<62>, object_id object) { return notify_text_listener(object, "on_revert", "on_revert_async"); }

int32_t on_event(tag<63>, object_id object) { return notify_text_listener(object, "on_reload", "on_reload_async"); }

// Callbacks, events 64 to 71: a callable is called and what it returns
// dropped; anything else is skipped. The editor releases it with event 47.
template <typename... Args>
int32_t call_back(object_id object, Args const&... args) {
    python_lock lock;
    PyObject* callable = object_of(object);
    if (PyCallable_Check(callable)) {
        // Event 71 calls its callable with index and v, event 64 with nothing. When a value cannot
        // be converted the tuple is null and the call is skipped.
        owned_py_object arguments(make_py_tuple(args...));
        if (arguments) owned_py_object(PyObject_CallObject(callable, arguments.get()));
    }
    // One check covers both the building of the tuple and the call, so no error stays pending when
    // the lock is let go.
    if (PyErr_Occurred()) PyErr_Print();
    return 0;
}

int32_t on_event(tag<64>, object_id object) { return call_back(object); }
int32_t on_event(tag<65>, object_id object, std::optional<std::string> const& text) { return call_back(object, text); }
int32_t on_event(tag<66>, object_id object, std::optional<std::vector<std::string>> const& texts) {
    return call_back(object, texts);
}
int32_t on_event(tag<67>, object_id object, std::string const& text) { return call_back(object, text); }
int32_t on_event(tag<68>, object_id object, bool flag) { return call_back(object, flag); }
int32_t on_event(tag<69>, object_id object, int32_t index) { return call_back(object, index); }
int32_t on_event(tag<70>, object_id object, value const& v) { return call_back(object, v); }
int32_t on_event(tag<71>, object_id object, int32_t index, value const& v) { return call_back(object, index, v); }

// Events 7 to 39 answer their default until event 4 has come.
constexpr bool needs_api_ready(uint32_t id) { return id >= 7 && id <= 39; }

// The tuple pointer is null and never read: it is there so that the argument types can be deduced
// from its type. The readiness check is compiled in for ids 7 to 39 only.
template <uint32_t Id, typename Result, typename... Arguments>
void decode_event(uint64_t bundle_index, binary_input_stream& in, std::tuple<Arguments...>*) {
    decode_message<Result, Arguments...>(
        bundle_index, Id,
        [](Arguments const&... arguments) -> Result {
            if constexpr (needs_api_ready(Id)) {
                // Result{} gives false for event 37 and an empty pair for event 33. The arguments
                // are decoded before this point even when the handler is not called.
                if (!g_api_ready) return Result{};
            }
            return on_event(tag<Id>(), arguments...);
        },
        in);
}

template <uint32_t Id>
void dispatch_event(uint64_t bundle_index, binary_input_stream& in) {
    using event = plugin_api::api_event<Id>;
    // Neither these events nor 3 and 44 decode arguments or return a result, so they need no
    // on_event overload.
    if constexpr (Id == 1) {
        plugin_shutdown();
    } else if constexpr (Id == 3 || Id == 44) {
        run_notification(Id, std::string());
    } else {
        decode_event<Id, typename event::result>(bundle_index, in, static_cast<typename event::arguments*>(nullptr));
    }
}

using dispatcher = void (*)(uint64_t, binary_input_stream&);

template <uint32_t... Offsets>
constexpr auto make_dispatchers(std::integer_sequence<uint32_t, Offsets...>) {
    // Offsets start at 0 and ids at 1, so entry 0 serves event 1 and entry 39 serves event 40.
    // Each id up to the catalogue's count is instantiated here, so an event added there without a
    // matching overload stops the build.
    return std::array<dispatcher, sizeof...(Offsets)>{&dispatch_event<Offsets + 1>...};
}

constexpr auto dispatchers = make_dispatchers(std::make_integer_sequence<uint32_t, plugin_api::api_event_count>());

}  // namespace

void run_notification(uint32_t event_id, std::string const& argument) {
    // Deferring passes on the id and the argument and calls no Python here.
    if (g_is_main_thread_blocking) {
        defer_notification(event_id, argument);
        return;
    }
    if (event_id == 3) {
        command_list const commands = py_call_return<command_list>(plugin_module, "create_application_commands");
        // Event 3 is dispatched without a result, so the commands travel in a request of their
        // own.
        send_request<2>(commands);
    } else if (event_id == 40) {
        reload_plugin(argument);
        // Told even when the names stay: the editor sends every event
        // until it learns that this load is over.
        note_reload_done();
        // Comes after the count has gone up, so that the snapshot already includes this load.
        report_listened_hooks();
    } else if (event_id == 44) {
        py_call(plugin_module, "notify_application_commands");
    }
}

void runner_event_side::handle_protocol_message(uint64_t bundle_index, string_buffer const& message) {
    binary_input_stream in(message.data, message.data + message.length);
    uint32_t const id = read_primitive<uint32_t>(in);
    // The range check is what makes id - 1 a valid index into dispatchers. A message too short to
    // hold an id is refused in the same way.
    if (!in.ok() || id == 0 || id > plugin_api::api_event_count) {
        log_refused_message("event", bundle_index, id);
        return;
    }
    // The main thread's requests made while the editor waits for this event,
    // or inside any nested event, go on "recv".
    bool const on_main_thread = is_main_thread();
    bool const saved_handling = g_is_main_thread_handling_message;
    bool const saved_blocking = g_is_main_thread_blocking;
    if (on_main_thread) {
        // An event for which is_app_blocking_while_sending is false leaves blocking false when it
        // comes alone. If it arrives during another event, saved_handling is true and blocking
        // becomes true whatever the id, so an event 40 arriving then is deferred.
        g_is_main_thread_blocking = saved_handling || is_app_blocking_while_sending(id);
        g_is_main_thread_handling_message = true;
    }
    dispatchers[id - 1](bundle_index, in);
    if (on_main_thread) {
        // Put back and not simply cleared: after a nested event the outer one is still running and
        // needs its own values for the rest of its work. On other threads neither flag is touched.
        g_is_main_thread_handling_message = saved_handling;
        g_is_main_thread_blocking = saved_blocking;
    }
}
