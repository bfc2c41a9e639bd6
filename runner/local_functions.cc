/*
 * Answers API queries inside the runner with fixed strings, paths and JSON conversions. The path
 * functions read the globals and data folders at call time, so start-up has to have set these from
 * the process arguments first. Decoding reports a failure as text beside a null value.
 */
#include "runner/local_functions.h"

#include "core/application_paths.h"
#include "core/error.h"
#include "core/json_reader.h"
#include "core/json_rewriter.h"
#include "core/json_writer.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "runner/runner_state.h"

std::string api_version() { return "4215"; }
std::string api_platform() { return "linux"; }
std::string api_architecture() { return "arm64"; }
std::string api_channel() { return "stable"; }
std::string api_executable_path() { return g_editor_executable_path; }
std::string api_packages_path() { return convert_to_native_path(get_data_path() + "/Packages"); }
std::string api_installed_packages_path() { return convert_to_native_path(get_data_path() + "/Installed Packages"); }
std::string api_cache_path() { return convert_to_native_path(get_local_data_path() + "/Cache"); }
std::string api_lib_path() { return convert_to_native_path(get_data_path() + "/Lib"); }

std::string api_encode_value(value const& v, bool pretty, std::optional<std::string> const& update) {
    string_buffer out;
    // A present update wins: pretty has no effect then.
    if (update) {
        write_update_value_in_place(v, substring(*update), &out, line_ending::LF);
    } else if (pretty) {
        write_pretty_value(v, &out);
    } else {
        write_value(v, &out);
    }
    return std::string(out.data, out.length);
}

std::pair<value, std::string> api_decode_value(std::string const& text) {
    value parsed;
    int line = 0, column = 0;
    char const* message = nullptr;
    if (parse_value(substring(text), &parsed, &line, &column, &message)) return {parsed, std::string()};
    error e;
    e.action = "decode value";
    // message starts as null, and a std::string must not be assigned a null pointer, so a failure
    // that leaves it unset gives an empty text.
    e.message = message ? message : "";
    e.add_context("(data)", line, column);
    return {value(), e.format()};
}
