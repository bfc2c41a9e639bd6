#pragma once
// A buffer with views for the session tests, the view index map a sheet
// builds, and the three forms a stored undo stack travels in.

#include <cstdint>
#include <string>
#include <vector>

#include "core/binary_stream.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value_binary.h"
#include "tandril/text/token/buffer/undo_history_value.h"
#include "tests/tandril/text/token/buffer/buffer_views_fixture.h"

namespace session_testing {

using text_buffer_testing::u32;
using text_buffer_testing::utf8;

struct views_fixture : text_buffer_testing::views_fixture {
    using text_buffer_testing::views_fixture::views_fixture;

    // One named edit of the given primitives.
    template <typename Edits>
    void edit(std::string const& command, Edits&& edits) {
        b().begin_edit(command);
        edits();
        b().end_edit(views.empty() ? nullptr : views[0].get(), false, false);
    }
    void insert(std::string const& command, int64_t pos, std::string const& text) {
        edit(command, [&] { b().insert(pos, u32(text), true, false); });
    }
    void erase(std::string const& command, int64_t a, int64_t b_) {
        edit(command, [&] {
            SelectionRegion r(a, b_);
            b().erase(r);
        });
    }

    view_index_map index_map() const {
        view_index_map map;
        auto const& list = buffer->view_selections();
        for (size_t i = 0; i < list.size(); ++i) map[list[i]] = static_cast<uint32_t>(i);
        return map;
    }
    value undo_value(size_t budget = session_undo_budget, size_t* size_out = nullptr) const {
        return undo_stack_to_value(buffer->undo_stack_for_session(), index_map(), budget, size_out);
    }
    value redo_value() const {
        return undo_stack_to_value(buffer->redo_stack_for_session(), index_map(), session_undo_budget, nullptr);
    }
};

// How the sheet may carry the value: as it is, through the session file's
// JSON text, or through the binary value encoding.
enum class carried { as_value, json_text, binary };

inline value carry(value const& v, carried how) {
    switch (how) {
    case carried::as_value: return v;
    case carried::json_text: {
        string_buffer text;
        write_value(v, &text);
        value back;
        if (!parse_value(substring(text.str()), &back, nullptr, nullptr, nullptr)) return value();
        return back;
    }
    case carried::binary: {
        binary_output_stream out;
        out << v;
        binary_input_stream in(out.begin, out.end);
        value back;
        in >> back;
        return in.ok() ? back : value();
    }
    }
    return value();
}

inline char const* name_of(carried how) {
    return how == carried::as_value ? "value" : how == carried::json_text ? "JSON" : "binary";
}

}  // namespace session_testing
