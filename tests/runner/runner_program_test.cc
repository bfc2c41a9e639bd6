// The real plugin_runner-3.14 against this test process, which plays the
// editor over real channels. A probe rides on the runner's import of
// corvane: a copy of the runner whose corvane package ends by running a
// probe script, which reports through request 3 (log_message).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/clock.h"
#include "core/json_writer.h"
#include "core/thread.h"
#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"
#include "plugin/transport/runner_channels.h"
#include "plugin/transport/shm_bundle.h"
#include "plugin/transport/transport_side.h"
#include "tests/runner/runner_rig.h"

namespace {

using namespace plugin_api;

// Sample values: what the probe passes as arguments (in Python) and what
// this editor answers (in C++).
// Integers: values whose width and sign show on the wire.
template <typename T>
struct sample {
    // Types without a specialisation of their own fail to compile here instead of getting a sample
    // that makes no sense; full and partial specialisations below take everything that is not an
    // integer.
    static_assert(std::is_integral_v<T>);
    static T make() {
        // Both eight-byte values need more than 32 bits, so a sender that cut them to four bytes
        // would produce different bytes. The signed ones are negative, so that sign extension is
        // checked as well.
        if constexpr (sizeof(T) == 8) return std::is_signed_v<T> ? T(-70000000000) : T(123456789012);
        return std::is_signed_v<T> ? T(-7) : T(7);
    }
    // Derived from make(), so the number written into the probe and the one the editor expects
    // cannot drift apart.
    static std::string py() { return std::to_string(make()); }
};
template <>
struct sample<bool> {
    static bool make() { return true; }
    static std::string py() { return "True"; }
};
template <>
struct sample<double> {
    static double make() { return 2.5; }
    static std::string py() { return "2.5"; }
};
template <>
struct sample<std::string> {
    // UTF-8 bytes of a text with one non-ASCII letter: five bytes for four characters, so a length
    // counted in characters instead of bytes would be noticed.
    static std::string make() { return "t\xc3\xa9xt"; }
    // Written as a Python escape, which keeps the generated probe script plain ASCII.
    static std::string py() { return "'t\\u00e9xt'"; }
};
template <>
struct sample<std::vector<unsigned char>> {
    // The zero in the middle shows that the length travels with the data and no terminator is
    // looked for; 255 is not valid UTF-8, so the bytes cannot have passed through a text
    // conversion.
    static std::vector<unsigned char> make() { return {97, 0, 255}; }
    static std::string py() { return "b'a\\x00\\xff'"; }
};
template <>
struct sample<value> {
    // One value tree that holds an object, an array, a bool, a null, a double and an integer, so a
    // single sample covers the nesting and these kinds.
    static value make() {
        value v;
        value_map& m = v.set_object();
        value_array list;
        list.push_back(value::make_bool(true));
        list.push_back(value());
        list.push_back(value::make_double(2.5));
        m["a"] = value(list);
        m["b"] = value::make_int(1);
        return v;
    }
    // Key b stands before a on purpose of the comparison: the bytes match those of make() only if
    // the sender puts the keys in the order value_map uses, whatever order the dict was filled in.
    static std::string py() { return "{'b': 1, 'a': [True, None, 2.5]}"; }
};
template <typename T>
struct sample<std::optional<T>> {
    // The optional is filled, so requests are tested with the value present and not with None.
    static std::optional<T> make() { return sample<T>::make(); }
    static std::string py() { return sample<T>::py(); }
};
template <typename T>
struct sample<std::vector<T>> {
    // Two equal elements, enough to show that the count and the repetition are right. The byte
    // vector has its own full specialisation above and does not come here.
    static std::vector<T> make() { return {sample<T>::make(), sample<T>::make()}; }
    static std::string py() { return "[" + sample<T>::py() + ", " + sample<T>::py() + "]"; }
};
template <typename A, typename B>
struct sample<std::pair<A, B>> {
    static std::pair<A, B> make() { return {sample<A>::make(), sample<B>::make()}; }
    static std::string py() { return "(" + sample<A>::py() + ", " + sample<B>::py() + ")"; }
};
template <typename... T>
struct sample<std::tuple<T...>> {
    static std::tuple<T...> make() { return {sample<T>::make()...}; }
    // Each element is followed by a comma, so a one-element tuple becomes "(7, )", which Python
    // reads as a tuple and not as a number in brackets. No elements give "()".
    static std::string py() {
        std::string out = "(";
        ((out += sample<T>::py() + ", "), ...);
        return out + ")";
    }
};
template <>
struct sample<SelectionRegion> {
    // The third number goes over the wire but is missing from the text the answers table expects,
    // "Region(3, -70000000000)".
    static SelectionRegion make() { return {3, -70000000000, 2.5}; }
    static std::string py() { return "Region(3, -70000000000, 2.5)"; }
};
// A full quick-panel entry.
template <>
struct sample<overlay_item> {
    static overlay_item make() { return {"t", "d", "a", "k", 0x263a, 7, overlay_full}; }
    // The order differs from the C++ fields: the last three parts form one nested tuple in which 7
    // comes first and the text 'k' last, although make() lists 'k' before both numbers.
    static std::string py() { return "('t', 'd', 'a', (7, 0x263a, 'k'))"; }
};
template <>
struct sample<symbol_region> {
    // There is no py() here or in the other types that occur only in results. Templates
    // instantiate only what is used, so a request that took such a type as an argument would stop
    // the build until py() is added.
    static symbol_region make() { return {"n", sample<SelectionRegion>::make(), "s", 1, 'f', 2}; }
};
template <>
struct sample<symbol_location> {
    // Python shows these fields in another order: 's' moves behind the 0 and the 4, the final 2
    // follows it, and 1 with 'f' ends up in a tuple, giving SymbolLocation('p', 'd', 0, 4, 's', 2,
    // (1, 'f', None)).
    static symbol_location make() { return {"p", "d", "s", 0, 4, 1, 'f', 2}; }
};
template <>
struct sample<symbol_location_t> {
    static symbol_location_t make() { return {"p", "d", {5, 6}}; }
};
template <>
struct sample<result_with_text_t> {
    static result_with_text_t make() { return {"f", 5, 6, "line"}; }
};
template <>
struct sample<context_stack_frame> {
    // The zero position is deliberate: the module counts from one here, so {0, 0} must reach
    // Python as (1, 1).
    static context_stack_frame make() { return {"main", "s.syntax", {0, 0}}; }
};
template <typename T>
struct sample<std::map<std::string, T>> {
    static std::map<std::string, T> make() { return {{"k", sample<T>::make()}}; }
    static std::string py() { return "{'k': " + sample<T>::py() + "}"; }
};
template <>
struct sample<api_syntax_summary> {
    static api_syntax_summary make() { return {"Packages/P/p.syntax", "P", true, "source.p"}; }
};
template <>
struct sample<profile_data_t> {
    static profile_data_t make() { return {"on_load", "plugin", 3, 1.5, 0.75}; }
};
template <typename T>
struct sample<python_result<T>> {
    // An error answer with an empty payload. Python gets the exception class as the return value,
    // not a raised exception, which is what the answers for requests 37 and 38 check.
    static python_result<T> make() { return {python_exception::file_not_found, {}}; }
};

// In these requests a uint64_t argument is a plain number. In the others it is the handle of a
// Python object, and the sample code has to tell the two apart by id because the C++ type is the
// same.
constexpr bool takes_size_arguments(uint32_t id) { return id == 37 || id == 38 || id == 204; }

// What the probe passes for one argument; object handles are callables.
template <uint32_t Id, typename T>
std::string py_argument() {
    // The builtin len serves as a callable that exists without any set-up. For the ids with size
    // arguments this branch falls through to the ordinary integer sample below.
    if constexpr (std::is_same_v<T, uint64_t>) {
        if (!takes_size_arguments(Id)) return "len";
    } else if constexpr (std::is_same_v<T, std::vector<std::pair<uint64_t, std::string>>>) {
        return "[(len, " + sample<std::string>::py() + ")]";
    }
    // This type has no sample, so sample<T>::py() must stay in the discarded branch; an ordinary
    // if would try to instantiate it and fail to compile.
    if constexpr (std::is_same_v<T, completion_result_t>) {
        return "[]";
    } else {
        return sample<T>::py();
    }
}

// The pointer only lets the compiler deduce the argument types and is passed as null, so it must
// not be dereferenced. The trailing comma after each argument keeps a single argument a tuple once
// the caller adds the brackets.
template <uint32_t Id, typename... T>
std::string py_arguments(std::tuple<T...>*) {
    std::string out;
    ((out += py_argument<Id, T>() + ", "), ...);
    return out;
}

// True when some argument is an object handle, alone or in a list of pairs. The number sent for a
// handle is chosen by the runner and cannot be predicted here, so such requests are excluded from
// the byte comparison. With no arguments the fold gives false.
template <uint32_t Id, typename... T>
bool has_object_handles(std::tuple<T...>*) {
    return (((std::is_same_v<T, uint64_t> && !takes_size_arguments(Id)) ||
             std::is_same_v<T, std::vector<std::pair<uint64_t, std::string>>>) ||
            ...);
}

// What this editor saw of one request.
struct received {
    uint32_t id = 0;
    // Set when the arguments were read without error and used up the message to its last byte.
    bool decoded = false;
    // Set when the argument bytes equal those this side would write for the same samples. For
    // requests with handles, and for 197, it just repeats decoded.
    bool arguments_as_sent = false;
};

// Plays the editor for one request type. The caller has already read the request id, so the stream
// stands at the reply id or, for a request without a result, directly at the arguments. Decoding
// is checked first, then the raw bytes, and the sample result is sent last.
template <uint32_t Id>
void serve_request(binary_input_stream& in, received* seen) {
    using request = api_request<Id>;
    using arguments = typename request::arguments;
    using result = typename request::result;
    uint32_t reply_id = 0;
    // Only requests with a result carry a reply id. Reading one from a void request would swallow
    // the first four bytes of its arguments.
    if constexpr (!std::is_void_v<result>) reply_id = read_primitive<uint32_t>(in);
    // Taken after the reply id, which differs from call to call and must not be part of the byte
    // comparison.
    char const* const start = in.cur;
    arguments decoded;
    in >> decoded;
    // Bytes left over count as a failure too: they mean that the runner sent more, or wider,
    // arguments than the catalogue lists.
    seen->decoded = in.ok() && in.cur == in.end;
    seen->arguments_as_sent = seen->decoded;
    // Completion lists have no sample: only MultiCompletionList sends them.
    if constexpr (Id != 197) {
        // The bytes are compared as well as decoded, since a wrong value of the right width would
        // still decode without error.
        if (!has_object_handles<Id>(static_cast<arguments*>(nullptr))) {
            binary_output_stream expected;
            expected << sample<arguments>::make();
            seen->arguments_as_sent = std::string(start, in.end) == std::string(expected.begin, expected.end);
        }
    }
    if constexpr (!std::is_void_v<result>) write_reply(0, reply_id, sample<result>::make());
}

using request_server = void (*)(binary_input_stream&, received*);

// Request ids start at 1 and the sequence at 0, hence the + 1. The function for request id sits at
// index id - 1, which serve_probe relies on.
template <uint32_t... Offsets>
std::vector<request_server> make_servers(std::integer_sequence<uint32_t, Offsets...>) {
    return {&serve_request<Offsets + 1>...};
}
std::vector<request_server> const servers = make_servers(std::make_integer_sequence<uint32_t, api_request_count>());

template <uint32_t Id>
std::string probe_request_row() {
    return "    (" + std::to_string(Id) + ", '" + std::string(api_request<Id>::name + 4) + "', (" +
           py_arguments<Id>(static_cast<typename api_request<Id>::arguments*>(nullptr)) + ")),\n";
}

// Rows gathered in an array: a fold over all requests is too deep for
// some compilers.
template <uint32_t... Offsets>
std::string probe_request_table(std::integer_sequence<uint32_t, Offsets...>) {
    // A braced list is evaluated from left to right, so the rows, and with them the requests the
    // probe makes, come in ascending order of id.
    std::string const rows[] = {probe_request_row<Offsets + 1>()...};
    std::string table = "REQUESTS = [\n";
    for (std::string const& row : rows) table += row;
    return table + "]\n";
}

// A test prepares the seven arguments, starts the runner, plays the editor until the probe logs
// "done" and then ends the process. The probe runs while corvane is being imported, so its
// requests come before request 1, with which the runner reports itself ready; callables queued
// with set_timeout_async are the exception.
class runner_program : public runner_rig {
protected:
    // Serves the probe's requests until it logs "done"; returns its log.
    std::vector<std::string> serve_probe(std::vector<received>* seen) {
        std::vector<std::string> logged;
        string_buffer message;
        // The loop also ends when no further request can be read. The log is then shorter than
        // expected, which is why callers check its size before they index into it.
        while (next_request(&message)) {
            binary_input_stream in(message.data, message.data + message.length);
            uint32_t const id = read_primitive<uint32_t>(in);
            // Log messages are handled apart from the servers table because their text is the
            // probe's report. They have no result, so the text follows the id without a reply id.
            if (id == 3) {
                std::string text;
                in >> text;
                if (text == "done") break;
                // The request table's own call of request 3.
                if (seen && text == sample<std::string>::make()) {
                    seen->push_back(received{3, true, true});
                    continue;
                }
                logged.push_back(text);
                continue;
            }
            // An id outside the catalogue has no entry in servers. It is neither answered nor
            // recorded, so it shows up as a missing entry in seen.
            if (id == 0 || id > servers.size()) continue;
            received r;
            r.id = id;
            servers[id - 1](in, &r);
            // Recorded after the reply has been sent, so a request whose arguments did not match
            // still appears here with its flags false, and the probe goes on.
            if (seen) seen->push_back(r);
        }
        return logged;
    }

};

TEST_F(runner_program, too_few_arguments_are_refused) {
    auto arguments = editor_arguments();
    // Six arguments remain of the seven that the runner wants after its own path.
    arguments.pop_back();
    start(RUNNER_PATH, arguments);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(read_text(root / "stdout"), "Unexpected number of arguments, expected 7\n");
}

TEST_F(runner_program, announces_itself_and_ends_with_event_1) {
    auto arguments = editor_arguments();
    // The program path and seven arguments make eight entries, so this one is the ninth. The
    // runner has to start as usual in spite of it.
    arguments.push_back("ignored ninth entry");
    start(RUNNER_PATH, arguments);
    string_buffer message;
    ASSERT_TRUE(next_request(&message));
    // Four bytes are the id alone: this request has neither a reply id nor arguments.
    ASSERT_EQ(message.length, 4u);
    uint32_t id = 0;
    std::memcpy(&id, message.data, 4);
    EXPECT_EQ(id, 1u);
    send_shutdown();
    EXPECT_EQ(finish(), 0) << read_text(root / "stdout");
}

TEST_F(runner_program, missing_channels_end_the_runner) {
    auto arguments = editor_arguments();
    arguments[0] = "1";  // an editor that made no channels for us
    start(RUNNER_PATH, arguments);
    EXPECT_EQ(finish(), 1);
    EXPECT_EQ(read_text(root / "stdout"), "unable to open channels\n");
}

// The interpreter as the runner configures it, seen from inside.
TEST_F(runner_program, interpreter_start_up) {
    // The report goes out as one JSON text, so the whole state of the interpreter arrives in a
    // single log message.
    std::string const probe = R"(
import sys, json, corvane_api
report = {
    'path': sys.path,
    'optimize': sys.flags.optimize,
    'site': 'site' in sys.modules,
    'no_user_site': sys.flags.no_user_site,
    'ignore_environment': sys.flags.ignore_environment,
    'executable': sys.executable,
    'prefix': sys.prefix,
    'labels': sys._corvane_path_labels,
    'debug': __debug__,
}
corvane_api.log_message(json.dumps(report))
corvane_api.log_message('done')
)";
    fs::path const program = probed_runner(probe);
    auto arguments = editor_arguments();
    arguments[3] = "true";
    start(program, arguments);
    auto const logged = serve_probe(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    std::string const bin = (root / "bin").string();
    std::string const data = (root / "data").string();
    std::string const lib = data + "/Lib";
    // Built by hand in the format of json.dumps, with a space after each comma, because the check
    // below searches for this text inside the report.
    std::string expected_path = "[";
    for (char const* folder : {"/usr/lib/python3.11", "/usr/lib/python3.11/lib-dynload"}) {
        expected_path += "\"" + std::string(folder) + "\", ";
    }
    // The order matters, as Python takes the first match: the folders beside the runner come
    // before those in the data folder, then the built-in packages and last the user's own
    // Packages.
    for (std::string const& entry : {bin + "/Lib/python314", bin + "/Lib/python3", lib + "/python314",
                                     lib + "/python38", lib + "/python33", (root / "builtin").string(),
                                     data + "/Packages"}) {
        expected_path += "\"" + entry + "\", ";
    }
    // Drops the comma and space behind the last entry.
    expected_path.resize(expected_path.size() - 2);
    expected_path += "]";
    std::string const& report = logged[0];
    // The closing bracket is part of the text searched for, so an additional folder at the end of
    // the path would make this fail as well.
    EXPECT_NE(report.find("\"path\": " + expected_path), std::string::npos) << report;
    EXPECT_NE(report.find("\"optimize\": 1"), std::string::npos) << report;
    // Python's site module adds site-packages folders to the path when it is imported, so its
    // absence keeps packages installed on the machine away from plugins.
    EXPECT_NE(report.find("\"site\": false"), std::string::npos) << report;
    EXPECT_NE(report.find("\"no_user_site\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"ignore_environment\": 1"), std::string::npos) << report;
    EXPECT_NE(report.find("\"executable\": \"" + bin + "/plugin_runner-3.14\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"prefix\": \"" + data + "\""), std::string::npos) << report;
    // A flat list in which each folder is followed by its label.
    EXPECT_NE(report.find("\"labels\": [\"" + bin + "\", \"install\", \"" + data + "\", \"data\"]"),
              std::string::npos)
        << report;
    // Follows from optimisation level 1, at which Python also leaves out assert statements.
    EXPECT_NE(report.find("\"debug\": false"), std::string::npos) << report;
    end_after_ready();
}

}  // namespace

namespace {

// Each request through its corvane_api method: the editor sees the request
// id of the method's name, with the arguments in the catalogue's order, and
// its answer comes back converted. Completion lists go only through
// MultiCompletionList, so request 197's method refuses them.
TEST_F(runner_program, every_request_through_the_module) {
    // The table is generated from the same catalogue that servers is built from, so a new request
    // is covered without any change here. attempt turns a result into its repr and an exception
    // into its type name and message, so one failing call does not end the loop.
    std::string const probe =
        probe_request_table(std::make_integer_sequence<uint32_t, api_request_count>()) + probe_attempt + R"(
for request_id, name, arguments in REQUESTS:
    result = attempt(lambda: getattr(corvane_api, name)(*arguments))
    corvane_api.log_message('%d %s' % (request_id, result))
corvane_api.log_message('done')
)";
    start(probed_runner(probe), editor_arguments());
    std::vector<received> seen;
    auto const logged = serve_probe(&seen);
    std::string errors;
    for (std::string const& line : logged) {
        // Used only to explain a wrong count below. Answers that name an exception class, such as
        // those of 37 and 38, match too and do no harm.
        if (line.find("Error") != std::string::npos) errors += line + "\n";
    }
    // One fewer than the catalogue because 197 is refused before it is sent, while the probe logs
    // a line for every row, the refused one included. Request 3 counts in both: its own call goes
    // to seen and the line "3 None" to logged.
    ASSERT_EQ(seen.size(), api_request_count - 1) << errors;
    ASSERT_EQ(logged.size(), api_request_count);
    EXPECT_EQ(logged[197 - 1], "197 TypeError Completions are sent through MultiCompletionList");
    // A filler entry that closes the gap left by 197. Without it each later request would sit one
    // place too low and seen[id - 1] would show its neighbour.
    seen.insert(seen.begin() + (197 - 1), received{197, true, true});
    for (uint32_t id = 1; id <= api_request_count; ++id) {
        received const& r = seen[id - 1];
        EXPECT_EQ(r.id, id) << api_request_name(id);
        EXPECT_TRUE(r.decoded) << api_request_name(id);
        EXPECT_TRUE(r.arguments_as_sent) << api_request_name(id);
        std::string const mark = std::to_string(id) + " ";
        // Searching backwards from position 0 can only match at the start, so this tests for a
        // prefix. The space in mark keeps "1 " from matching the line of request 10.
        EXPECT_EQ(logged[id - 1].rfind(mark, 0), 0u) << logged[id - 1];
        if (!api_request_has_result(id)) {
            EXPECT_EQ(logged[id - 1], mark + "None");
        }
    }
    // The expected text is written out by hand, not derived from the samples, so that it also pins
    // what the conversion changes: sorted keys in 33, the position counted from one in 97 and the
    // regrouped fields in 164 and 272.
    struct {
        uint32_t id;
        char const* answer;
    } const answers[] = {
        {7, "-7"},
        {8, "True"},
        {18, "'t\u00e9xt'"},
        {33, "{'a': [True, None, 2.5], 'b': 1}"},
        {34, "123456789012"},
        {35, "('t\u00e9xt', 123456789012, 123456789012)"},
        {37, "<class 'FileNotFoundError'>"},
        {38, "<class 'FileNotFoundError'>"},
        {44, "[Syntax('Packages/P/p.syntax', 'P', True, 'source.p'), "
             "Syntax('Packages/P/p.syntax', 'P', True, 'source.p')]"},
        {45, "Syntax('Packages/P/p.syntax', 'P', True, 'source.p')"},
        {48, "(-7, ['t\u00e9xt', 't\u00e9xt'])"},
        {49, "2.5"},
        {50, "[((-7, -7), (-7, -7), 't\u00e9xt'), ((-7, -7), (-7, -7), 't\u00e9xt')]"},
        {51, "[('on_load', 'plugin', 3, 1.5, 0.75), ('on_load', 'plugin', 3, 1.5, 0.75)]"},
        {52, "7"},
        {61, "{'k': {'a': [True, None, 2.5], 'b': 1}}"},
        {62, "7"},
        {82, "-70000000000"},
        {89, "Region(3, -70000000000)"},
        {93, "[(Region(3, -70000000000), 't\u00e9xt'), (Region(3, -70000000000), 't\u00e9xt')]"},
        {95, "Region(3, -70000000000)"},
        {97, "[ContextStackFrame('main', 's.syntax', (1, 1)), ContextStackFrame('main', 's.syntax', (1, 1))]"},
        {99, "123456789012"},
        {132, "(123456789012, 7, 123456789012)"},
        {139, "(2.5, 2.5)"},
        {163, "Syntax('Packages/P/p.syntax', 'P', True, 'source.p')"},
        {164, "[SymbolRegion('n', Region(3, -70000000000), 's', 2, (1, 'f', None)), "
              "SymbolRegion('n', Region(3, -70000000000), 's', 2, (1, 'f', None))]"},
        {173, "[('t\u00e9xt', -7, -7), ('t\u00e9xt', -7, -7)]"},
        {174, "[('f', 5, 6, 'line'), ('f', 5, 6, 'line')]"},
        {175, "('t\u00e9xt', {'a': [True, None, 2.5], 'b': 1}, -7)"},
        {201, "7"},
        {256, "(7, 7)"},
        {272, "[SymbolLocation('p', 'd', 0, 4, 's', 2, (1, 'f', None)), "
              "SymbolLocation('p', 'd', 0, 4, 's', 2, (1, 'f', None))]"},
        {273, "[('p', 'd', (5, 6)), ('p', 'd', (5, 6))]"},
        {277, "{'k': 't\u00e9xt'}"},
    };
    for (auto const& a : answers) EXPECT_EQ(logged[a.id - 1], std::to_string(a.id) + " " + a.answer);
    end_after_ready();
}

// Bad arguments raise before anything is sent; the local functions answer
// without the editor.
TEST_F(runner_program, conversion_errors_and_local_functions) {
    // Each case gives exactly one log line, and the list expected below holds them in the same
    // order, so a new case needs its line at the same place there. Missing arguments are reported
    // like arguments of the wrong type, and surplus ones are ignored, as the 'extra' case shows.
    std::string const probe = probe_attempt + R"(
import types
cases = [
    lambda: corvane_api.log_message(1),
    lambda: corvane_api.log_message('\ud800'),
    lambda: corvane_api.settings_get(),
    lambda: corvane_api.settings_get('x', 'k'),
    lambda: corvane_api.log_commands(1),
    lambda: corvane_api.log_commands(True, 'extra'),
    lambda: corvane_api.plugin_runner_loaded_plugins([(len,)]),
    lambda: corvane_api.expand_variables({1, 2}, {}),
    lambda: corvane_api.expand_variables(None, {'k': 3}),
    lambda: corvane_api.ok_cancel_dialog('abc'),
    lambda: corvane_api.platform(),
    lambda: corvane_api.channel(),
    lambda: corvane_api.executable_path(),
    lambda: corvane_api.encode_value({'b': [1, 2.5, None]}, False, None),
    lambda: corvane_api.decode_value('{"a": 1} // c'),
    lambda: corvane_api.decode_value('[1, 2')[1].startswith('Error trying to decode value'),
    lambda: corvane_api.set_timeout_async(print),
    lambda: corvane_api.view_line_from_region(1, 5),
    lambda: corvane_api.view_line_from_region(1, Region(2, 7, 'x')),
    lambda: corvane_api.view_transform_region_from(1, Region(1, 2), (1, 2)),
    lambda: corvane_api.window_show_quick_panel(1, ['a', ['a']], None, None, 0, 0, ''),
    lambda: corvane_api.window_show_quick_panel(1, [['a', 'b', 'c', (1, 2)]], None, None, 0, 0, ''),
    lambda: corvane_api.window_show_quick_panel(1, [['a', 'b', 1]], None, None, 0, 0, ''),
    lambda: corvane_api.view_set_completions(1, 2, []),
    lambda: corvane_api.view_line_from_region(1, types.SimpleNamespace(a=2, b=7, xpos=-1.0)),
]
for case in cases:
    corvane_api.log_message(attempt(case))
corvane_api.log_message('done')
)";
    start(probed_runner(probe), editor_arguments());
    std::vector<received> seen;
    auto const logged = serve_probe(&seen);
    std::vector<std::string> const expected = {
        "TypeError String required",
        "UnicodeEncodeError 'utf-8' codec can't encode character '\\ud800' in position 0: surrogates not allowed",
        "TypeError Integer required",
        "TypeError 'str' object cannot be interpreted as an integer",
        "TypeError Bool required",
        "None",
        "ValueError Sequence must contain 2 values",
        "TypeError Value required",
        "TypeError String required",
        "TypeError String required",
        "'linux'",
        "'stable'",
        "'/opt/editor/corvane_text'",
        "'{\"b\": [1, 2.5, null]}'",
        "({'a': 1}, '')",
        "True",
        "TypeError Integer required",
        "TypeError Region required",
        "TypeError Region required",
        "ValueError Sequence must contain 3 values",
        "ValueError Sequence must contain 2, 3 or 4 values",
        "ValueError Sequence index 3 must be a sequence containing 3 values",
        "TypeError Bool required",
        "TypeError Completions are sent through MultiCompletionList",
        "Region(3, -70000000000)",
    };
    EXPECT_EQ(logged, expected);
    // Only the call with good arguments reached the editor.
    ASSERT_EQ(seen.size(), 2u);
    // This is log_commands(True, 'extra'), the sixth case.
    EXPECT_EQ(seen[0].id, 19u);
    // Anything shaped like a Region is taken as one.
    EXPECT_EQ(seen[1].id, 115u);
    // Byte equality is not checked for this call because its region is (2, 7) and not the sample;
    // decoding shows that the three attributes were taken over in a valid form.
    EXPECT_TRUE(seen[1].decoded);
    end_after_ready();
}

}  // namespace

namespace {

// A CompletionItem without all seven slots is reported and start-up goes
// on; once the loop has ended every corvane_api call gives None.
TEST_F(runner_program, malformed_completion_item_and_calls_after_shutdown) {
    std::string const after = (root / "after_shutdown").string();
    // The tuple written in on_exit tells the two states apart: while the loop runs, settings_get()
    // without arguments raises TypeError and platform() gives 'linux'. The file is needed because
    // log_message can no longer report anything by then.
    std::string const probe = R"(
class CompletionItem:
    __slots__ = ('trigger', 'annotation')
import corvane_api, corvane_plugin
def on_exit(log_path):
    with open(')" + after + R"(', 'w') as f:
        f.write(repr((corvane_api.log_message('late'), corvane_api.settings_get(), corvane_api.platform())))
corvane_plugin.on_exit = on_exit
corvane_api.log_message('done')
)";
    start(probed_runner(probe), editor_arguments());
    serve_probe(nullptr);
    string_buffer message;
    // Request 1 after the probe's "done" is the proof that the malformed class did not stop the
    // start-up.
    ASSERT_TRUE(next_request(&message));
    uint32_t id = 0;
    std::memcpy(&id, message.data, 4);
    EXPECT_EQ(id, 1u);
    send_shutdown();
    EXPECT_EQ(finish(), 0);
    EXPECT_NE(read_text(root / "stdout").find("TypeError: Malformed CompletionItem, invalid slots"),
              std::string::npos)
        << read_text(root / "stdout");
    // Read only after finish(), when on_exit has run and its file has been closed.
    EXPECT_EQ(read_text(after), "(None, None, None)");
}

}  // namespace

namespace {

// The editor is a child that made the channels under its own pid; killed,
// the runner notices within about 10 s and ends with status 1 about 2 s
// later. This process adopts the orphaned runner to see its status.
TEST_F(runner_program, ends_with_status_1_after_its_editor_is_killed) {
    // Has to be set before the editor dies, since the kernel picks the new parent at that moment.
    // Otherwise the runner would go to another process and its exit status could not be waited for
    // here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Carries the runner's pid back, because the runner is started by the child and this process
    // does not otherwise learn it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    auto arguments = editor_arguments();
    pid_t const editor = fork();
    if (editor == 0) {
        shm_bundle::config(1);
        shm_bundle* own = shm_bundle::init(0);
        if (!create_runner_channels(own, unsigned(getpid()), "-3.14", nullptr)) _exit(2);
        // The first argument is the pid under which the channels were made. It has to be set after
        // the fork, since in the test process getpid() gives a different number.
        arguments[0] = std::to_string(getpid());
        pid_t const child = fork();
        if (child == 0) {
            // The pointers refer to the strings in arguments, which stay unchanged until execv
            // copies them. The list has to end with a null pointer.
            std::vector<char*> argv{const_cast<char*>(RUNNER_PATH)};
            for (auto& a : arguments) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(RUNNER_PATH, argv.data());
            // Reached only if execv fails. _exit is used in the forked processes so that the exit
            // handlers and output buffers copied from the test process are not run or flushed a
            // second time.
            _exit(127);
        }
        string_buffer message;
        // The first message shows that the runner is connected, so the kill hits a running session
        // and not a start-up.
        if (!shm_read(own->async_read_channel, &message, 10, 0)) _exit(3);
        if (write(ready[1], &child, sizeof child) != sizeof child) _exit(4);
        // Keeps the editor alive until SIGKILL; the loop is there because pause returns after a
        // handled signal.
        for (;;) pause();
    }
    // A read on a pipe sees the end only when every write end is closed. With this one left open,
    // an editor that exits early would leave the read below waiting forever.
    close(ready[1]);
    pid_t child = -1;
    ASSERT_EQ(read(ready[0], &child, sizeof child), ssize_t(sizeof child));
    close(ready[0]);
    kill(editor, SIGKILL);
    // Once this returns the editor is gone and the runner has been handed over, so the time is
    // measured from a real death and not from the sending of the signal.
    waitpid(editor, nullptr, 0);
    int64_t const killed = time_now_milliseconds();
    // Gives the adopted process to the rig, whose finish() then waits for it as if start() had
    // launched it.
    runner = child;
    EXPECT_EQ(finish(), 1);
    int64_t const waited = time_now_milliseconds() - killed;
    // Only the delay of about 2 s between noticing and ending is certain, because the check may
    // happen to fall right after the kill. The upper limit leaves ample room above the roughly 12
    // s of the slowest regular case.
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 30000);
    // The setting belongs to the whole process and would otherwise carry over into later tests.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace

namespace {

// set_timeout_async runs its callable on "thread_queue" once the lock is
// free; a non-callable is skipped and an exception printed.
TEST_F(runner_program, set_timeout_async_runs_on_the_queue_thread) {
    // The two bad entries are queued ahead of the good one, so the message from late() also shows
    // that the queue survived them.
    std::string const probe = R"(
import corvane_api, threading
def late():
    corvane_api.log_message('ran on ' + threading.current_thread().name)
def broken():
    raise ValueError('from a timeout')
corvane_api.set_timeout_async(3, 0)
corvane_api.set_timeout_async(broken, 0)
corvane_api.set_timeout_async(late, 20)
corvane_api.log_message('done')
)";
    start(probed_runner(probe), editor_arguments());
    serve_probe(nullptr);
    std::vector<std::string> seen;
    string_buffer message;
    // Two requests are still to come, the ready message and the one from late(). They are sent by
    // different threads in no fixed order, hence the sort before the comparison.
    while (seen.size() < 2 && next_request(&message)) {
        binary_input_stream in(message.data, message.data + message.length);
        uint32_t const id = read_primitive<uint32_t>(in);
        std::string text;
        if (id == 3) in >> text;
        seen.push_back(std::to_string(id) + " " + text);
    }
    std::sort(seen.begin(), seen.end());
    // Python gives the name Dummy-1 to a thread that was not created through its threading module,
    // which shows that the callable ran on the runner's own native thread.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 ", "3 ran on Dummy-1"}));
    send_shutdown();
    EXPECT_EQ(finish(), 0);
    EXPECT_NE(read_text(root / "stdout").find("ValueError: from a timeout"), std::string::npos);
}

}  // namespace

namespace {

// Values and error kinds through the module: what the probe sets the editor
// sees as JSON, and what the editor answers comes back as Python objects.
TEST_F(runner_program, values_and_error_kinds_convert_both_ways) {
    // The settings id is 2^32 + 5 and arrives as 5: only the low 32 bits are kept. A value that
    // converts gives two lines, the editor's "5 ..." during the set and the probe's "0 ..." with
    // the set's result and the value read back.
    std::string const probe = probe_attempt + R"(
values = [True, 1, 2.5, None, 'x', (1, 2), [1, 2], b'ab', {'b': 1, 'a': [True, None, 2.5]}, {1, 2}, 2 ** 64,
          {'k': range(2)}]
for v in values:
    r = attempt(lambda: corvane_api.settings_set(4294967296 + 5, 'k', v))
    corvane_api.log_message(r + ' ' + attempt(lambda: corvane_api.settings_get(5, 'k')))
# After start-up, which keeps corvane's FileTooLargeError for kind 7.
def kinds():
    for kind in range(9):
        corvane_api.log_message(attempt(lambda: corvane_api.load_resource('res', 10)))
    corvane_api.log_message('done')
corvane_api.set_timeout_async(kinds, 0)
)";
    start(probed_runner(probe), editor_arguments());
    // Kept from one set to the next, so after a set that fails to convert, as with {1, 2} and 2 **
    // 64, the following get returns the object stored before.
    value stored;
    uint8_t kind = 0;
    std::vector<std::string> logged;
    string_buffer message;
    while (next_request(&message)) {
        binary_input_stream in(message.data, message.data + message.length);
        uint32_t const id = read_primitive<uint32_t>(in);
        // The ready message carries no reply id and may arrive before kinds() runs, so it has to
        // be skipped before the reply id is read.
        if (id == 1) continue;
        if (id == 3) {
            std::string text;
            in >> text;
            if (text == "done") break;
            logged.push_back(text);
            continue;
        }
        uint32_t const reply_id = read_primitive<uint32_t>(in);
        if (id == 57) {
            uint32_t settings = 0;
            std::string key;
            in >> settings >> key >> stored;
            string_buffer json;
            write_value(stored, &json);
            logged.push_back(std::to_string(settings) + " " + std::string(json.data, json.length));
            write_reply(0, reply_id, int32_t(0));
        } else if (id == 54) {
            // The arguments of the get are not looked at; the answer is whatever was stored last.
            write_reply(0, reply_id, stored);
        } else if (id == 37) {
            // Braced initialisers are evaluated from left to right, so the second one sees the
            // incremented kind. The first request therefore gets kind 0, which means success,
            // together with "abc"; kinds 1 to 8 get an empty text.
            python_result<std::string> answer{python_exception(kind++), kind == 1 ? "abc" : ""};
            write_reply(0, reply_id, answer);
        }
    }
    // Bytes and ranges arrive as arrays of numbers, b'ab' as [97, 98], and come back as lists;
    // tuples also return as lists. The last nine lines are the answers for kinds 0 to 8 in order.
    std::vector<std::string> const expected = {
        "5 true", "0 True",
        "5 1", "0 1",
        "5 2.5", "0 2.5",
        "5 null", "0 None",
        "5 \"x\"", "0 'x'",
        "5 [1, 2]", "0 [1, 2]",
        "5 [1, 2]", "0 [1, 2]",
        "5 [97, 98]", "0 [97, 98]",
        "5 {\"a\": [true, null, 2.5], \"b\": 1}", "0 {'a': [True, None, 2.5], 'b': 1}",
        "TypeError Value required {'a': [True, None, 2.5], 'b': 1}",
        "OverflowError int too big to convert {'a': [True, None, 2.5], 'b': 1}",
        "5 {\"k\": [0, 1]}", "0 {'k': [0, 1]}",
        "'abc'",
        "<class 'ValueError'>",
        "<class 'FileExistsError'>",
        "<class 'FileNotFoundError'>",
        "<class 'IsADirectoryError'>",
        "<class 'NotADirectoryError'>",
        "<class 'PermissionError'>",
        "<class 'corvane._records.FileTooLargeError'>",
        "<class 'RuntimeError'>",
    };
    EXPECT_EQ(logged, expected);
    send_shutdown();
    EXPECT_EQ(finish(), 0) << read_text(root / "stdout");
}

}  // namespace

namespace {

// Development mode (a runner under "build/x64"): the runner's own folders lie
// under the built-in packages' parent; ".." in the data path is resolved in
// the search path and the labels but not in the prefix.
TEST_F(runner_program, development_layout_search_path) {
    std::string const probe = R"(
import sys, json, corvane_api
corvane_api.log_message(json.dumps([sys.path, sys.prefix, sys._corvane_path_labels]))
corvane_api.log_message('done')
)";
    fs::path const tree = root / "tree";
    // The parent of this folder is what the runner takes as its root in this layout, so the
    // expected path below starts its own folders at tree and not at build/x64.
    fs::create_directories(tree / "Packages");
    fs::create_directories(root / "data");
    fs::path const program =
        probed_runner(probe, root / "build/x64", tree / "src/corvane_text/plugin_runner_3.14");
    auto arguments = editor_arguments();
    // The detour through ".." makes the resolved and the unresolved form of the data path differ,
    // so the expected text shows which one is used where.
    arguments[4] = (root / "other/../data").string();
    arguments[6] = (tree / "Packages").string();
    start(program, arguments);
    auto const logged = serve_probe(nullptr);
    ASSERT_EQ(logged.size(), 1u) << read_text(root / "stdout");
    std::string const t = tree.string();
    std::string const data = (root / "data").string();
    // The whole line is compared, so an additional entry anywhere fails the test. Unlike the
    // installed layout there is no python3 or python33 folder, and the install label names the
    // tree instead of the runner's folder.
    std::string const expected =
        "[[\"/usr/lib/python3.11\", \"/usr/lib/python3.11/lib-dynload\", \"" + t +
        "/src/corvane_text/plugin_runner_3.14\", \"" + t + "/third_party/python3/packages\", \"" + data +
        "/Lib/python314\", \"" + data + "/Lib/python38\", \"" + t + "/Packages\", \"" + data +
        "/Packages\"], \"" + (root / "other/../data").string() + "\", [\"" + t + "\", \"install\", \"" + data +
        "\", \"data\"]]";
    EXPECT_EQ(logged[0], expected);
    end_after_ready();
}

}  // namespace

namespace {

// Outside a command's run every view_cached_substr fetches exactly the
// positions asked for, ordered and clamped at 0, with request 86.
TEST_F(runner_program, view_cached_substr_outside_a_command_fetches_each_read) {
    // The pairs cover reversed ends, ends in order, a negative start and an empty range. The call
    // with only one position fails in the conversion and sends nothing.
    std::string const probe = probe_attempt + R"(
for a, b in [(10, 3), (3, 10), (-5, 2), (7, 7)]:
    corvane_api.log_message(attempt(lambda: corvane_api.view_cached_substr(4, a, b)))
corvane_api.log_message(attempt(lambda: corvane_api.view_cached_substr(4, 1)))
corvane_api.log_message('done')
)";
    start(probed_runner(probe), editor_arguments());
    std::vector<std::string> logged;
    string_buffer message;
    while (next_request(&message)) {
        binary_input_stream in(message.data, message.data + message.length);
        uint32_t const id = read_primitive<uint32_t>(in);
        std::string text;
        if (id == 3) {
            in >> text;
            if (text == "done") break;
            logged.push_back(text);
            continue;
        }
        // The probe finishes before the runner reports itself ready, so nothing but request 86 and
        // log messages may arrive in this loop.
        ASSERT_EQ(id, 86u);
        uint32_t const reply_id = read_primitive<uint32_t>(in);
        uint32_t view = 0;
        int64_t begin = 0, end = 0;
        in >> view >> begin >> end;
        // The answer spells out the view and the positions received, so the string the probe logs
        // shows exactly what was asked for: (-5, 2) on view 4 comes back as '4:0-2'.
        write_reply(0, reply_id, std::to_string(view) + ":" + std::to_string(begin) + "-" + std::to_string(end));
    }
    std::vector<std::string> const expected = {"'4:3-10'", "'4:3-10'", "'4:0-2'", "'4:7-7'",
                                               "TypeError Integer required"};
    EXPECT_EQ(logged, expected);
    end_after_ready();
}

}  // namespace
