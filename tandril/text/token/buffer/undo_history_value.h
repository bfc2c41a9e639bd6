#pragma once
// The compact form of an undo stack that a session keeps: an array of
// [id, repeat, command name, arguments, modifications, selections] per
// text-changing group, oldest first. The two blobs are binary streams in
// unpadded standard base64:
//   modifications  u32 count, then per edit i64 a, i64 b, old text (UTF-8)
//   selections     u32 count of the group's views, then per view that the
//                  index map knows: u32 view index, the SelectionSet
// Readers stop at the end of the data, so a count may promise more than
// follows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/binary_stream.h"
#include "core/substring.h"
#include "core/value.h"
#include "tandril/text/token/buffer/undo_modification_list.h"
#include "tandril/text/token/buffer/undo_snapshot.h"
#include "tandril/text/token/buffer/undo_stack.h"
#include "tandril/text/token/selection/selection_set.h"

class TextBufferSelection;

// A view selection's index among its buffer's view selections.
using view_index_map = std::unordered_map<TextBufferSelection const*, uint32_t>;

// What a session allows each of a buffer's two stacks.
constexpr size_t session_undo_budget = 0x20000;

// The newest text-changing groups whose estimated size fits `budget`; the
// first group that does not fit ends the walk. `size_out`, when given, gets
// the estimate where the walk stopped.
value undo_stack_to_value(undo_stack const& stack, view_index_map const& view_indices, size_t budget,
                          size_t* size_out);

// The blobs' pieces, for the reader.
std::string base64_of(binary_output_stream const& out);
// False when `text` is not unpadded standard base64.
bool bytes_of_base64(substring text, std::string* bytes);

void write_modifications(binary_output_stream& out, undo_modification_list const& modifications);
// Appends the edits that are there in full.
void read_modifications(binary_input_stream& in, undo_modification_list* out);

void write_view_selections(binary_output_stream& out, undo_snapshot const& snapshot,
                           view_index_map const& view_indices);
// The (view index, selection) pairs that are there in full.
std::vector<std::pair<uint32_t, SelectionSet>> read_view_selections(binary_input_stream& in);
