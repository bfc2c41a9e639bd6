#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "runner/runner_program.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/application_paths.h"
#include "core/clock.h"
#include "core/current_process.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/process_monitor.h"
#include "core/sanitizers.h"
#include "core/string_buffer.h"
#include "core/thread.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"
#include "runner/event_dispatch.h"
#include "runner/pending_notifications.h"
#include "runner/python_conversions.h"
#include "runner/request_functions.h"
#include "runner/runner_state.h"

#if CORVANE_ADDRESS_SANITIZER
// The interpreter is never finalised and the channels stay open to the end,
// for the threads that may still call: what they hold at exit is no leak.
extern "C" char const* __lsan_default_suppressions() { return "leak:libpython3.11.so\nleak:open_shm_channel\n"; }
#endif

namespace {

runner_event_side g_side;
// Set by the editor watch: the end is then its exit with status 1, not
// main's orderly 0.
std::atomic<bool> g_editor_gone{false};

void on_editor_gone() {
    g_editor_gone.store(true);
    sleep_in_ms(1000);
    plugin_shutdown();
    sleep_in_ms(1000);
    terminate_current_process(1);
}

void message_loop(shm_bundle* bundle) {
    string_buffer message;
    while (g_alive.load()) {
        if (!shm_read(bundle->read_channel, &message, 10, 0)) {
            bundle->poison_shm_channels();
            break;
        }
        binary_input_stream in(message.data, message.data + message.length);
        uint32_t const id = read_primitive<uint32_t>(in);
        if (in.ok() && id != 0) {
            g_side.handle_protocol_message(0, message);
        } else if (in.ok()) {
            uint32_t const reply_id = read_primitive<uint32_t>(in);
            if (in.ok()) bundle->recv_reply(reply_id, substring(in.cur, in.end));
        }
        // After every message, replies and the one that ended the loop
        // included.
        run_pending_notifications();
    }
}

// corvane_plugin.on_exit(log path); a Python error is printed.
void call_on_exit(std::string const& log_path) {
    PyGILState_STATE const state = PyGILState_Ensure();
    {
        runner_py::owned_py_object module(runner_py::load_module("corvane_plugin"));
        runner_py::owned_py_object function(module ? PyObject_GetAttrString(module.get(), "on_exit") : nullptr);
        runner_py::owned_py_object path(runner_py::convert_to_py(log_path));
        if (function && path) {
            runner_py::owned_py_object(PyObject_CallOneArg(function.get(), path.get()));
        }
        if (PyErr_Occurred()) PyErr_Print();
    }
    PyGILState_Release(state);
}

}  // namespace

shm_bundle* open_editor_channels(char const* editor_pid) {
    set_transport_side(&g_side);
    shm_bundle::config(1);
    shm_bundle* bundle = shm_bundle::init(0);
    std::string const suffix = std::string("-") + g_runner_version;
    if (!open_runner_channels(bundle, editor_pid, suffix, nullptr)) {
        dprintf("unable to open channels\n");
        return nullptr;
    }
    return bundle;
}

int serve_editor(shm_bundle* bundle, char const* editor_pid, char const* exit_log_name) {
    start_process_monitor_thread(unsigned(std::atoi(editor_pid)), [] { on_editor_gone(); });
    api_plugin_runner_ready();
    message_loop(bundle);

    g_shutting_down.store(true, std::memory_order_release);
    call_on_exit(convert_to_native_path(get_log_path() + "/" + exit_log_name));
    // The watch ends the process with status 1.
    while (g_editor_gone.load()) sleep_in_ms(1000);
    return 0;
}
