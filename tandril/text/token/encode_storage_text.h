#pragma once
// Saving a token storage's text: every character in the document's encoding,
// every line break as the document's line ending, through one fixed buffer
// into an output stream.

#include <cstddef>
#include <string>

#include "core/line_ending.h"
#include "core/notification_manager.h"
#include "core/text_encoding.h"
#include "tandril/text/token/out_stream.h"
#include "tandril/text/token/token_storage.h"

// How a document's text is written out.
struct storage_save_format {
    line_ending ending = line_ending::LF;
    // 0 ("Undefined") until the document is read or saved in an encoding.
    text_encoding encoding = encoding_undefined;
    // Used while `encoding` is 0.
    text_encoding default_encoding = encoding_utf8;
};

// Bytes collected before each write to the stream.
inline constexpr size_t save_buffer_size = 0x40000;

// Writes the whole text to `stream` and commits it; the result is the
// commit's. The encoding is `requested`, else the format's encoding, else its
// default encoding, else UTF-8; it becomes the format's encoding.
//
// A single-byte code page that cannot write some character is replaced by
// UTF-8, and the user is told once through `notices` (null: the process-wide
// notification manager, or the log when there is none). "Hexadecimal" writes
// each pair of hex digits (either case) as a byte and a last digit alone as
// a byte of its value; text that holds anything but hex digits, spaces and
// line breaks is not a dump and is not saved.
//
// Failing before the commit (no stream, an unknown encoding, a text that is
// not a dump, a character the encoder cannot write) gives false, fills
// *error and sets *code to out_stream_failed, and leaves the stream
// uncommitted so that a file stream keeps the old file.
bool encode_storage_text(TokenStorage const& storage, storage_save_format* format, OutStream* stream,
                         text_encoding requested, std::string* error, int* code,
                         notification_target* notices = nullptr);
