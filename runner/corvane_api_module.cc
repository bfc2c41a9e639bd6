#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/corvane_api_module.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "core/thread.h"
#include "core/utf_conversions.h"
#include "core/work_queue.h"
#include "runner/listened_hooks.h"
#include "runner/listened_hooks_report.h"
#include "runner/local_functions.h"
#include "runner/multi_completion_list.h"
#include "runner/python_conversions.h"
#include "runner/request_functions.h"
#include "runner/runner_state.h"
#include "runner/view_text_cache.h"

namespace {

using namespace runner_py;

// Requests whose unsigned 64-bit arguments are sizes or registration
// handles; in every other request such an argument is an object handle.
constexpr bool takes_size_arguments(uint32_t id) { return id == 37 || id == 38 || id == 204; }

// The object handles taken while converting one call's arguments, given
// back when a later argument fails.
struct taken_handles {
    std::vector<PyObject*> objects;
    void drop() {
        for (PyObject* o : objects) Py_DECREF(o);
        objects.clear();
    }
};

template <bool Sizes, typename T>
bool convert_argument(PyObject* o, T* out, taken_handles*) {
    return convert_from_py(o, out);
}

template <bool Sizes>
bool convert_argument(PyObject* o, uint64_t* out, taken_handles* taken) {
    if constexpr (Sizes) return convert_from_py(o, out);
    if (!convert_object_id_from_py(o, out)) return false;
    if (*out) taken->objects.push_back(reinterpret_cast<PyObject*>(uintptr_t(*out)));
    return true;
}

// Item i of the tuple, or null past its end: the conversion then refuses
// the missing argument with its own error.
PyObject* argument_item(PyObject* tuple, Py_ssize_t i) {
    return i < PyTuple_GET_SIZE(tuple) ? PyTuple_GET_ITEM(tuple, i) : nullptr;
}

template <bool Sizes, typename Tuple, size_t... I>
bool convert_arguments([[maybe_unused]] PyObject* args, [[maybe_unused]] Tuple* out, [[maybe_unused]] taken_handles* taken,
                       std::index_sequence<I...>) {
    return (convert_argument<Sizes>(argument_item(args, Py_ssize_t(I)), &std::get<I>(*out), taken) && ...);
}

PyObject* api_not_available() {
    PyErr_SetString(PyExc_RuntimeError, "API is not available");
    return nullptr;
}

// The one call path: refused after shutdown, arguments converted under the
// lock, the function called without it, the result converted under it.
template <bool Sizes, typename Result, typename Arguments, typename Function>
PyObject* uniform_call(PyObject* args, Function&& function) {
    if (g_shutting_down.load(std::memory_order_acquire)) Py_RETURN_NONE;
    Arguments converted{};
    taken_handles taken;
    if (!convert_arguments<Sizes>(args, &converted, &taken,
                                  std::make_index_sequence<std::tuple_size_v<Arguments>>())) {
        taken.drop();
        return nullptr;
    }
    api_result<Result> result{};
    PyThreadState* const released = PyEval_SaveThread();
    result = std::apply(function, converted);
    PyEval_RestoreThread(released);
    if (!result) {
        // A call the shutdown cut short ends as a later one would.
        if (g_shutting_down.load(std::memory_order_acquire)) Py_RETURN_NONE;
        return api_not_available();
    }
    if constexpr (std::is_void_v<Result>) {
        Py_RETURN_NONE;
    } else {
        return convert_to_py(*result);
    }
}

template <uint32_t Id>
PyObject* request_method(PyObject*, PyObject* args) {
    using request = plugin_api::api_request<Id>;
    return uniform_call<takes_size_arguments(Id), typename request::result, typename request::arguments>(
        args, [](auto const&... a) { return send_request<Id>(a...); });
}

// The editing calls: the view text may change, so the cache goes first,
// whatever the call then does.
constexpr bool clears_view_cache(uint32_t id) {
    return id == 14 || id == 90 || id == 128 || id == 129 || id == 130 || id == 218;
}

template <uint32_t Id>
PyObject* cache_clearing_method(PyObject* self, PyObject* args) {
    clear_view_cache();
    return request_method<Id>(self, args);
}

template <uint32_t Id>
constexpr PyCFunction method_of_request() {
    if constexpr (clears_view_cache(Id)) return &cache_clearing_method<Id>;
    return &request_method<Id>;
}

// A local function: its result is always present.
template <auto Function, typename Result, typename... Arguments>
PyObject* local_method(PyObject*, PyObject* args) {
    return uniform_call<true, Result, std::tuple<Arguments...>>(
        args, [](Arguments const&... a) { return std::optional<Result>(Function(a...)); });
}

// Runs on "thread_queue": calls the callable, if it is one, under the lock.
void run_timeout(PyObject* callback) {
    PyGILState_STATE const state = PyGILState_Ensure();
    if (PyCallable_Check(callback)) Py_XDECREF(PyObject_CallNoArgs(callback));
    Py_DECREF(callback);
    if (PyErr_Occurred()) PyErr_Print();
    PyGILState_Release(state);
}

PyObject* set_timeout_async(PyObject*, PyObject* args) {
    PyObject* callback = argument_item(args, 0);
    int32_t delay = 0;
    if (!convert_from_py(argument_item(args, 1), &delay)) return nullptr;
    Py_XINCREF(callback);
    if (!callback) Py_RETURN_NONE;
    async_work_queue().push_delayed([callback] { run_timeout(callback); }, delay);
    Py_RETURN_NONE;
}

// set_listened_hooks(names): the names corvane_plugin gathered, or None
// when any hook may be listened to. Names that do not convert count as
// None: a hook is never skipped on a guess.
PyObject* set_listened_hooks_method(PyObject*, PyObject* args) {
    PyObject* names = argument_item(args, 0);
    std::vector<std::string> hooks;
    if (names && names != Py_None && convert_from_py(names, &hooks)) {
        set_listened_hooks(std::move(hooks));
    } else {
        PyErr_Clear();
        set_listened_hooks(std::nullopt);
    }
    report_listened_hooks();
    Py_RETURN_NONE;
}

// Request 86 with the lock released.
std::optional<std::string> fetch_view_text(uint32_t view_id, int64_t begin, int64_t end) {
    PyThreadState* const released = PyEval_SaveThread();
    std::optional<std::string> text = send_request<86>(view_id, begin, end);
    PyEval_RestoreThread(released);
    return text;
}

PyObject* utf32_to_py(u32substring text) {
    return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, text.begin, Py_ssize_t(text.end - text.begin));
}

// Inside a command's run on the main thread, reads within one chunk are
// served from the cache, fetching the chunk once; every other read fetches
// exactly what it asks for.
PyObject* view_cached_substr(PyObject*, PyObject* args) {
    uint32_t view_id = 0;
    int64_t a = 0, b = 0;
    if (!convert_from_py(argument_item(args, 0), &view_id) || !convert_from_py(argument_item(args, 1), &a) ||
        !convert_from_py(argument_item(args, 2), &b)) {
        return nullptr;
    }
    int64_t const begin = std::max<int64_t>(std::min(a, b), 0);
    int64_t const end = std::max<int64_t>(std::max(a, b), 0);
    if (g_cache_enabled != 0 && is_main_thread()) {
        u32substring slice;
        if (cached_view_slice(view_id, begin, end, &slice)) return utf32_to_py(slice);
        int64_t const chunk = begin / view_cache_chunk * view_cache_chunk;
        if (end <= chunk + view_cache_chunk) {
            std::optional<std::string> const text = fetch_view_text(view_id, chunk, chunk + view_cache_chunk);
            if (!text) return api_not_available();
            fill_view_cache(view_id, chunk, convert_utf8_to_utf32(substring(*text)));
            if (cached_view_slice(view_id, begin, end, &slice)) return utf32_to_py(slice);
        }
    }
    std::optional<std::string> const text = fetch_view_text(view_id, begin, end);
    if (!text) return api_not_available();
    return convert_to_py(*text);
}

constexpr uint32_t first_request = 1;
constexpr uint32_t last_request = plugin_api::api_request_count;

// "api_log_message" is the method "log_message".
char const* method_name(char const* function_name) { return function_name + 4; }

template <uint32_t... Offsets>
std::vector<PyMethodDef> request_entries(std::integer_sequence<uint32_t, Offsets...>) {
    return {PyMethodDef{method_name(plugin_api::api_request<first_request + Offsets>::name),
                        method_of_request<first_request + Offsets>(), METH_VARARGS, nullptr}...};
}

std::vector<PyMethodDef>& method_table() {
    static std::vector<PyMethodDef> table = [] {
        auto t = request_entries(std::make_integer_sequence<uint32_t, last_request - first_request + 1>());
        PyMethodDef const locals[] = {
            {"version", &local_method<api_version, std::string>, METH_VARARGS, nullptr},
            {"platform", &local_method<api_platform, std::string>, METH_VARARGS, nullptr},
            {"architecture", &local_method<api_architecture, std::string>, METH_VARARGS, nullptr},
            {"channel", &local_method<api_channel, std::string>, METH_VARARGS, nullptr},
            {"executable_path", &local_method<api_executable_path, std::string>, METH_VARARGS, nullptr},
            {"packages_path", &local_method<api_packages_path, std::string>, METH_VARARGS, nullptr},
            {"installed_packages_path", &local_method<api_installed_packages_path, std::string>, METH_VARARGS,
             nullptr},
            {"cache_path", &local_method<api_cache_path, std::string>, METH_VARARGS, nullptr},
            {"lib_path", &local_method<api_lib_path, std::string>, METH_VARARGS, nullptr},
            {"encode_value",
             &local_method<api_encode_value, std::string, value, bool, std::optional<std::string>>, METH_VARARGS,
             nullptr},
            {"decode_value", &local_method<api_decode_value, std::pair<value, std::string>, std::string>,
             METH_VARARGS, nullptr},
            {"view_cached_substr", &view_cached_substr, METH_VARARGS, nullptr},
            {"set_timeout_async", &set_timeout_async, METH_VARARGS, nullptr},
            {"set_listened_hooks", &set_listened_hooks_method, METH_VARARGS, nullptr},
        };
        for (PyMethodDef const& local : locals) {
            if (runner_is_python33() && std::string_view(local.ml_name) == "lib_path") continue;
            t.push_back(local);
        }
        t.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
        return t;
    }();
    return table;
}

PyModuleDef g_module_definition = {
    PyModuleDef_HEAD_INIT, "corvane_api", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

PyObject* init_corvane_api() {
    g_module_definition.m_methods = method_table().data();
    owned_py_object module(PyModule_Create2(&g_module_definition, PYTHON_API_VERSION));
    PyTypeObject* list_type = module ? multi_completion_list_type() : nullptr;
    if (!list_type) return nullptr;
    Py_INCREF(list_type);
    if (PyModule_AddObject(module.get(), "MultiCompletionList", reinterpret_cast<PyObject*>(list_type)) != 0) {
        Py_DECREF(list_type);
        return nullptr;
    }
    return module.release();
}
