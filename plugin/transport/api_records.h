#pragma once
// The records of the plug-in API as they travel between the editor and its
// runners, each with one binary form whichever side writes it. Fields are in
// declaration order; where the wire order differs, the operators say so.
// They live in namespace plugin_api: the editor has records of its own under
// several of these names, which its side converts from and to.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/memory_arena.h"
#include "plugin/transport/wire_containers.h"
#include "tandril/text/token/selection/selection_region.h"

template <>
inline constexpr unsigned long min_wire_size<SelectionRegion> = 24;

namespace plugin_api {

// A Python object the runner keeps alive for the editor; 0 is None.
using object_id = uint64_t;

struct source_location {
    static constexpr unsigned long min_wire_size = 4;
    short row = 0;
    short column = 0;
    bool operator==(source_location const&) const = default;
};

// One context of the syntax stack at a position.
struct context_stack_frame {
    static constexpr unsigned long min_wire_size = 12;
    std::string context_name;
    std::string source_file;
    source_location position;
    bool operator==(context_stack_frame const&) const = default;
};

// A buffer position as it was when a change was made.
struct HistoricPosition {
    static constexpr unsigned long min_wire_size = 24;
    int64_t pt = 0;
    int32_t row = 0;
    int32_t col = 0;
    int32_t col_utf16 = 0;
    int32_t col_utf8 = 0;
    bool operator==(HistoricPosition const&) const = default;
};

struct text_change {
    static constexpr unsigned long min_wire_size = 68;
    HistoricPosition a;
    HistoricPosition b;
    int64_t len_utf16 = 0;
    int64_t len_utf8 = 0;
    std::string text;
    bool operator==(text_change const&) const = default;
};

// On the wire: name, region, syntax, type, kind id, kind letter.
struct symbol_region {
    static constexpr unsigned long min_wire_size = 35;
    std::string name;
    SelectionRegion region;
    std::string syntax;
    uint8_t kind_id = 0;
    uint8_t kind_letter = 0;
    uint8_t type = 0;
};

// On the wire: path, display name, syntax, row, column, type, kind id, kind
// letter.
struct symbol_location {
    static constexpr unsigned long min_wire_size = 23;
    std::string path;
    std::string display_name;
    std::string syntax;
    int32_t row = 0;
    int32_t column = 0;
    uint8_t kind_id = 0;
    uint8_t kind_letter = 0;
    uint8_t type = 0;
    bool operator==(symbol_location const&) const = default;
};

struct symbol_location_t {
    static constexpr unsigned long min_wire_size = 16;
    std::string path;
    std::string display_name;
    std::pair<int32_t, int32_t> position;  // row, column
    bool operator==(symbol_location_t const&) const = default;
};

// One find result with its line.
struct result_with_text_t {
    static constexpr unsigned long min_wire_size = 16;
    std::string file;
    int32_t row = 0;
    int32_t column = 0;
    std::string text;
    bool operator==(result_with_text_t const&) const = default;
};

struct api_syntax_summary {
    static constexpr unsigned long min_wire_size = 13;
    std::string path;
    std::string name;
    bool hidden = false;
    std::string scope;
    bool operator==(api_syntax_summary const&) const = default;
};

// One profiling entry of a plug-in, passed on as the runner made it.
struct profile_data_t {
    static constexpr unsigned long min_wire_size = 28;
    std::string first;
    std::string second;
    int32_t count = 0;
    double total = 0;
    double maximum = 0;
    bool operator==(profile_data_t const&) const = default;
};

// The kind of a Python error; 0 is none.
enum class python_exception : uint8_t {
    none = 0,
    value_error = 1,
    file_exists = 2,
    file_not_found = 3,
    is_a_directory = 4,
    not_a_directory = 5,
    permission = 6,
    file_too_large = 7,
};
}  // namespace plugin_api

template <>
inline constexpr unsigned long min_wire_size<plugin_api::python_exception> = 1;

namespace plugin_api {

// The answer to a resource read: the value travels even with an error.
template <typename T>
struct python_result {
    static constexpr unsigned long min_wire_size = 1 + ::min_wire_size<T>;
    python_exception error = python_exception::none;
    T value{};
    bool operator==(python_result const&) const = default;
};

// overlay_item::form: which fields an entry of a quick panel uses.
enum : uint8_t {
    overlay_trigger_only = 1,
    overlay_with_details = 2,
    // As overlay_with_details, for a Python entry whose third element was True.
    overlay_with_details_flagged = 3,
    overlay_full = 4,
};

struct overlay_item {
    static constexpr unsigned long min_wire_size = 5;
    std::string trigger;
    std::string details;
    std::string annotation;
    std::string kind_description;
    uint32_t kind_letter = 0;
    uint8_t kind_id = 0;
    uint8_t form = overlay_trigger_only;
};

// The 14 bytes behind a completion's text, in their wire order.
struct completion_item_tail {
    uint32_t kind_letter = 0;
    uint16_t details_length = 0;
    uint16_t completion_length = 0;
    uint8_t trigger_length = 0;
    uint8_t annotation_length = 0;
    uint8_t kind_description_length = 0;
    uint8_t format = 0;
    uint8_t flags = 0;
    uint8_t kind_id = 0;

    unsigned long text_length() const {
        return 0UL + trigger_length + annotation_length + details_length + completion_length + kind_description_length;
    }
    void pack(uint8_t* out) const;
    static completion_item_tail unpack(uint8_t const* bytes);
};
inline constexpr unsigned long completion_tail_size = 14;

// One completion: trigger, annotation, details, completion and kind
// description concatenated, and the tail giving their lengths. Read from a
// message, the text is a view into it, valid while the message lives.
struct __attribute__((packed)) api_completion_item {
    static constexpr unsigned long min_wire_size = 4 + completion_tail_size;
    char const* text = nullptr;
    uint32_t text_length = 0;
    uint8_t tail[completion_tail_size] = {};

    completion_item_tail fields() const { return completion_item_tail::unpack(tail); }
};
static_assert(sizeof(api_completion_item) == 26);

// A completion list; the arena is for the handler of the request that
// carries it and stays empty when decoded.
struct completion_result_t {
    static constexpr unsigned long min_wire_size = 8;
    std::vector<api_completion_item> items;
    uint32_t flags = 0;
    memory_arena arena{4096};
};

binary_output_stream& operator<<(binary_output_stream& out, source_location const& v);
binary_input_stream& operator>>(binary_input_stream& in, source_location& v);
binary_output_stream& operator<<(binary_output_stream& out, context_stack_frame const& v);
binary_input_stream& operator>>(binary_input_stream& in, context_stack_frame& v);
binary_output_stream& operator<<(binary_output_stream& out, HistoricPosition const& v);
binary_input_stream& operator>>(binary_input_stream& in, HistoricPosition& v);
binary_output_stream& operator<<(binary_output_stream& out, text_change const& v);
binary_input_stream& operator>>(binary_input_stream& in, text_change& v);
binary_output_stream& operator<<(binary_output_stream& out, symbol_region const& v);
binary_input_stream& operator>>(binary_input_stream& in, symbol_region& v);
binary_output_stream& operator<<(binary_output_stream& out, symbol_location const& v);
binary_input_stream& operator>>(binary_input_stream& in, symbol_location& v);
binary_output_stream& operator<<(binary_output_stream& out, symbol_location_t const& v);
binary_input_stream& operator>>(binary_input_stream& in, symbol_location_t& v);
binary_output_stream& operator<<(binary_output_stream& out, result_with_text_t const& v);
binary_input_stream& operator>>(binary_input_stream& in, result_with_text_t& v);
binary_output_stream& operator<<(binary_output_stream& out, api_syntax_summary const& v);
binary_input_stream& operator>>(binary_input_stream& in, api_syntax_summary& v);
binary_output_stream& operator<<(binary_output_stream& out, profile_data_t const& v);
binary_input_stream& operator>>(binary_input_stream& in, profile_data_t& v);
binary_output_stream& operator<<(binary_output_stream& out, python_exception v);
binary_input_stream& operator>>(binary_input_stream& in, python_exception& v);
binary_output_stream& operator<<(binary_output_stream& out, overlay_item const& v);
binary_input_stream& operator>>(binary_input_stream& in, overlay_item& v);
// An item whose tail lengths do not add up to its text fails the stream:
// the texts are sliced by those lengths.
binary_output_stream& operator<<(binary_output_stream& out, api_completion_item const& v);
binary_input_stream& operator>>(binary_input_stream& in, api_completion_item& v);
binary_output_stream& operator<<(binary_output_stream& out, completion_result_t const& v);
binary_input_stream& operator>>(binary_input_stream& in, completion_result_t& v);

template <typename T>
binary_output_stream& operator<<(binary_output_stream& out, python_result<T> const& v) {
    return out << v.error << v.value;
}

template <typename T>
binary_input_stream& operator>>(binary_input_stream& in, python_result<T>& v) {
    return in >> v.error >> v.value;
}

}  // namespace plugin_api
