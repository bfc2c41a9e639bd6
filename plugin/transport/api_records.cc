#include "plugin/transport/api_records.h"

#include <cstring>

namespace plugin_api {

binary_output_stream& operator<<(binary_output_stream& out, source_location const& v) {
    return out << v.row << v.column;
}

binary_input_stream& operator>>(binary_input_stream& in, source_location& v) { return in >> v.row >> v.column; }

binary_output_stream& operator<<(binary_output_stream& out, context_stack_frame const& v) {
    return out << v.context_name << v.source_file << v.position;
}

binary_input_stream& operator>>(binary_input_stream& in, context_stack_frame& v) {
    return in >> v.context_name >> v.source_file >> v.position;
}

binary_output_stream& operator<<(binary_output_stream& out, HistoricPosition const& v) {
    return out << v.pt << v.row << v.col << v.col_utf16 << v.col_utf8;
}

binary_input_stream& operator>>(binary_input_stream& in, HistoricPosition& v) {
    return in >> v.pt >> v.row >> v.col >> v.col_utf16 >> v.col_utf8;
}

binary_output_stream& operator<<(binary_output_stream& out, text_change const& v) {
    return out << v.a << v.b << v.len_utf16 << v.len_utf8 << v.text;
}

binary_input_stream& operator>>(binary_input_stream& in, text_change& v) {
    return in >> v.a >> v.b >> v.len_utf16 >> v.len_utf8 >> v.text;
}

binary_output_stream& operator<<(binary_output_stream& out, symbol_region const& v) {
    return out << v.name << v.region << v.syntax << v.type << v.kind_id << v.kind_letter;
}

binary_input_stream& operator>>(binary_input_stream& in, symbol_region& v) {
    return in >> v.name >> v.region >> v.syntax >> v.type >> v.kind_id >> v.kind_letter;
}

binary_output_stream& operator<<(binary_output_stream& out, symbol_location const& v) {
    return out << v.path << v.display_name << v.syntax << v.row << v.column << v.type << v.kind_id << v.kind_letter;
}

binary_input_stream& operator>>(binary_input_stream& in, symbol_location& v) {
    return in >> v.path >> v.display_name >> v.syntax >> v.row >> v.column >> v.type >> v.kind_id >> v.kind_letter;
}

binary_output_stream& operator<<(binary_output_stream& out, symbol_location_t const& v) {
    return out << v.path << v.display_name << v.position;
}

binary_input_stream& operator>>(binary_input_stream& in, symbol_location_t& v) {
    return in >> v.path >> v.display_name >> v.position;
}

binary_output_stream& operator<<(binary_output_stream& out, result_with_text_t const& v) {
    return out << v.file << v.row << v.column << v.text;
}

binary_input_stream& operator>>(binary_input_stream& in, result_with_text_t& v) {
    return in >> v.file >> v.row >> v.column >> v.text;
}

binary_output_stream& operator<<(binary_output_stream& out, api_syntax_summary const& v) {
    return out << v.path << v.name << v.hidden << v.scope;
}

binary_input_stream& operator>>(binary_input_stream& in, api_syntax_summary& v) {
    return in >> v.path >> v.name >> v.hidden >> v.scope;
}

binary_output_stream& operator<<(binary_output_stream& out, profile_data_t const& v) {
    return out << v.first << v.second << v.count << v.total << v.maximum;
}

binary_input_stream& operator>>(binary_input_stream& in, profile_data_t& v) {
    return in >> v.first >> v.second >> v.count >> v.total >> v.maximum;
}

binary_output_stream& operator<<(binary_output_stream& out, python_exception v) {
    return out << static_cast<unsigned char>(v);
}

// Kinds above 7 stand for RuntimeError on the Python side; they are kept.
binary_input_stream& operator>>(binary_input_stream& in, python_exception& v) {
    v = static_cast<python_exception>(read_primitive<unsigned char>(in));
    return in;
}

binary_output_stream& operator<<(binary_output_stream& out, overlay_item const& v) {
    out << v.form << v.trigger;
    if (v.form == overlay_with_details || v.form == overlay_with_details_flagged || v.form == overlay_full) {
        out << v.details;
    }
    if (v.form == overlay_full) out << v.annotation << v.kind_description << v.kind_letter << v.kind_id;
    return out;
}

binary_input_stream& operator>>(binary_input_stream& in, overlay_item& v) {
    v = overlay_item();
    in >> v.form >> v.trigger;
    if (v.form == overlay_with_details || v.form == overlay_with_details_flagged || v.form == overlay_full) {
        in >> v.details;
    }
    if (v.form == overlay_full) in >> v.annotation >> v.kind_description >> v.kind_letter >> v.kind_id;
    return in;
}

void completion_item_tail::pack(uint8_t* out) const {
    std::memcpy(out, &kind_letter, 4);
    std::memcpy(out + 4, &details_length, 2);
    std::memcpy(out + 6, &completion_length, 2);
    out[8] = trigger_length;
    out[9] = annotation_length;
    out[10] = kind_description_length;
    out[11] = format;
    out[12] = flags;
    out[13] = kind_id;
}

completion_item_tail completion_item_tail::unpack(uint8_t const* bytes) {
    completion_item_tail t;
    std::memcpy(&t.kind_letter, bytes, 4);
    std::memcpy(&t.details_length, bytes + 4, 2);
    std::memcpy(&t.completion_length, bytes + 6, 2);
    t.trigger_length = bytes[8];
    t.annotation_length = bytes[9];
    t.kind_description_length = bytes[10];
    t.format = bytes[11];
    t.flags = bytes[12];
    t.kind_id = bytes[13];
    return t;
}

binary_output_stream& operator<<(binary_output_stream& out, api_completion_item const& v) {
    out << substring(v.text, v.text + v.text_length);
    write(out, v.tail, completion_tail_size);
    return out;
}

binary_input_stream& operator>>(binary_input_stream& in, api_completion_item& v) {
    v = api_completion_item();
    substring text;
    in >> text;
    v.text = text.begin;
    v.text_length = static_cast<uint32_t>(text.length());
    read(in, v.tail, completion_tail_size);
    if (v.fields().text_length() != v.text_length) in.fail();
    return in;
}

binary_output_stream& operator<<(binary_output_stream& out, completion_result_t const& v) {
    return out << v.items << v.flags;
}

binary_input_stream& operator>>(binary_input_stream& in, completion_result_t& v) {
    return in >> v.items >> v.flags;
}

}  // namespace plugin_api
