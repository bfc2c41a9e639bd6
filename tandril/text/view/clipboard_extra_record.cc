/*
 * Turns a clipboard record into bytes and back, with a version number in front that the reader
 * tests before it takes any field.
 */
#include "tandril/text/view/clipboard_extra_record.h"

#include "core/binary_stream.h"

std::string write_clipboard_extra(clipboard_extra_record const& record) {
    binary_output_stream out;
    out << clipboard_extra_version << record.whole_lines << record.syntax << record.indentation;
    return std::string(out.begin, out.end);
}

clipboard_extra_record read_clipboard_extra(substring bytes) {
    binary_input_stream in(bytes.begin, bytes.end);
    int version = 0;
    in >> version;
    if (!in.ok() || version != clipboard_extra_version) return {};
    clipboard_extra_record record;
    in >> record.whole_lines >> record.syntax >> record.indentation;
    // Returns a fresh record, so fields read before the failure do not get out half filled.
    if (!in.ok()) return {};
    return record;
}
