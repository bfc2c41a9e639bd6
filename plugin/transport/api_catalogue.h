/*
 * Ties each call number to a specialization that states its types and its name. The types come
 * from the common base api_message, so code that sends or serves a call can take them from the
 * number alone at compile time. The run-time functions below answer the same questions for a
 * number read from a message. Both sides of the connection depend on the same numbering, argument
 * order and types, so a change to an entry must reach the editor and the runners together.
 */
#pragma once
// The plug-in API's two catalogues, which the editor and the runners both
// include: the requests (runner to editor, ids 1 to 282) and the events
// (editor to runner, ids 1 to 71), each with its name, its argument types in
// wire order and its result type. A void result marks a call without a reply
// id and without a reply. Generated once from the API's tables; kept by hand
// since.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/value.h"
#include "plugin/transport/api_records.h"

namespace plugin_api {

// The first parameter is the result and the rest are arguments: api_message<void, value,
// std::string> takes a value first and returns nothing, while api_message<bool> has an empty
// argument tuple.
template <typename Result, typename... Arguments>
struct api_message {
    using result = Result;
    using arguments = std::tuple<Arguments...>;
};

// Declared without a body, so naming an id that has no specialization, such as api_request<283>,
// fails to compile once its members are used.
template <uint32_t Id>
struct api_request;
// Events have a number space of their own: api_event<5> and api_request<5> are unrelated, so a
// bare number means nothing without its direction.
template <uint32_t Id>
struct api_event;

// Must equal the highest request id, with no gaps below it. The run-time table instantiates every
// id from 1 up to this count, so a count too high does not compile, and one too low leaves the
// last requests without a name and reported as having no result.
inline constexpr uint32_t api_request_count = 282;
// Follows the same rule as the request count. With 71 events the run-time table has 72 slots,
// since slot 0 is kept empty.
inline constexpr uint32_t api_event_count = 71;

// Null for an id outside the catalogue.
char const* api_request_name(uint32_t id);
// Id 0 also gives null, because that number marks a reply and names no event.
char const* api_event_name(uint32_t id);
// False also for an id outside the catalogue.
bool api_request_has_result(uint32_t id);
// False therefore has two meanings; api_event_name tells them apart, since it is null only for an
// id outside the catalogue.
bool api_event_has_result(uint32_t id);

// Requests.

template <>
struct api_request<1> : api_message<void> {
    // A static constexpr member is implicitly inline, so the array has one address for the whole
    // program and the run-time table can keep a plain pointer to it.
    static constexpr char const name[] = "api_plugin_runner_ready";
};

// The list has the same pair type that events 45 and 46 answer with, an object id and a name.
template <>
struct api_request<2> : api_message<void, std::vector<std::pair<object_id, std::string>>> {
    static constexpr char const name[] = "api_plugin_runner_loaded_plugins";
};

// Without a result, the sender goes on at once and cannot learn whether the text was logged.
template <>
struct api_request<3> : api_message<void, std::string> {
    static constexpr char const name[] = "api_log_message";
};

// Nothing comes back that could name the timeout later. The object id in the arguments is the only
// identity this call carries.
template <>
struct api_request<4> : api_message<void, object_id, int32_t> {
    static constexpr char const name[] = "api_set_timeout";
};

template <>
struct api_request<5> : api_message<void, std::string> {
    static constexpr char const name[] = "api_status_message";
};

template <>
struct api_request<6> : api_message<void, std::string> {
    static constexpr char const name[] = "api_error_message";
};

// Unlike the message requests just before it, this one has a reply, so the sender can wait for it.
template <>
struct api_request<7> : api_message<int32_t, std::string> {
    static constexpr char const name[] = "api_message_dialog";
};

// Two outcomes fit a bool. The three strings have one type, so only their order tells them apart.
template <>
struct api_request<8> : api_message<bool, std::string, std::string, std::string> {
    static constexpr char const name[] = "api_ok_cancel_dialog";
};

// Three outcomes do not fit a bool, so the result is a number.
template <>
struct api_request<9> : api_message<int32_t, std::string, std::string, std::string, std::string> {
    static constexpr char const name[] = "api_yes_no_cancel_dialog";
};

// The value is the first argument, not the result. As the result is void, a choice cannot come
// back as a reply, and the object id is what the call offers for delivering it.
template <>
struct api_request<10> : api_message<void, value, std::string, uint32_t, object_id> {
    static constexpr char const name[] = "api_open_dialog";
};

// Void as in request 10, with the object id last again; here three strings stand between it and
// the value.
template <>
struct api_request<11> : api_message<void, value, std::string, std::string, std::string, object_id> {
    static constexpr char const name[] = "api_save_dialog";
};

// The bool sits between the string and the object id; an outcome has no reply to travel in, as in
// request 10.
template <>
struct api_request<12> : api_message<void, std::string, bool, object_id> {
    static constexpr char const name[] = "api_select_folder_dialog";
};

// Here the object id comes first, unlike the other dialogs. The optional keeps an absent number
// distinct from 0.
template <>
struct api_request<13> : api_message<void, object_id, std::string, std::optional<int32_t>> {
    static constexpr char const name[] = "api_choose_font_dialog";
};

// The reply is a plain number, so data that a command produces has no room in it.
template <>
struct api_request<14> : api_message<int32_t, std::string, value> {
    static constexpr char const name[] = "api_run_command";
};

// Takes the same arguments as request 14, so a pair prepared for one can be sent with the other.
template <>
struct api_request<15> : api_message<bool, std::string, value> {
    static constexpr char const name[] = "api_can_accept_input";
};

template <>
struct api_request<16> : api_message<void, std::string> {
    static constexpr char const name[] = "api_set_clipboard";
};

// The form without a reply: the text can only reach the sender through the object id. Request 18
// is the form that returns the text itself and has no object id.
template <>
struct api_request<17> : api_message<void, object_id, int64_t> {
    static constexpr char const name[] = "api_get_clipboard_async";
};

// Takes the same int64_t that request 17 carries last, but the sender has to wait for the reply.
template <>
struct api_request<18> : api_message<std::string, int64_t> {
    static constexpr char const name[] = "api_get_clipboard";
};

// Requests 19 to 25 each switch one kind of logging and send no reply. Their readers follow in the
// same order, seven ids later: 19 is read by 26, and 25 by 32.
template <>
struct api_request<19> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_commands";
};

template <>
struct api_request<20> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_input";
};

template <>
struct api_request<21> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_fps";
};

template <>
struct api_request<22> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_result_regex";
};

template <>
struct api_request<23> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_indexing";
};

template <>
struct api_request<24> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_build_systems";
};

template <>
struct api_request<25> : api_message<void, bool> {
    static constexpr char const name[] = "api_log_control_tree";
};

// Requests 26 to 32 return the switches that requests 19 to 25 set. Since setting has no reply,
// reading is the way to confirm a change.
template <>
struct api_request<26> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_commands";
};

template <>
struct api_request<27> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_input";
};

template <>
struct api_request<28> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_fps";
};

template <>
struct api_request<29> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_result_regex";
};

template <>
struct api_request<30> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_indexing";
};

template <>
struct api_request<31> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_build_systems";
};

template <>
struct api_request<32> : api_message<bool> {
    static constexpr char const name[] = "api_get_log_control_tree";
};

// A value leaves the structure open, so its contents can grow without a change to the types here.
template <>
struct api_request<33> : api_message<value> {
    static constexpr char const name[] = "api_ui_info";
};

template <>
struct api_request<34> : api_message<uint64_t, std::string, std::string> {
    static constexpr char const name[] = "api_score_selector";
};

// The optional keeps "not found" apart from an entry whose two numbers are 0. Those two have one
// type, so exchanging them would still compile.
template <>
struct api_request<35> : api_message<std::optional<std::tuple<std::string, uint64_t, uint64_t>>, std::string> {
    static constexpr char const name[] = "api_stat_resource_dir";
};

// Same types as request 35; only the id says which kind is asked for.
template <>
struct api_request<36> : api_message<std::optional<std::tuple<std::string, uint64_t, uint64_t>>, std::string> {
    static constexpr char const name[] = "api_stat_resource_file";
};

// The result is wrapped in python_result, so it is not a bare string and has to be unwrapped by
// whoever reads the reply.
template <>
struct api_request<37> : api_message<python_result<std::string>, std::string, uint64_t> {
    static constexpr char const name[] = "api_load_resource";
};

// The byte form of request 37. The arguments are the same and only the payload differs, so a
// change to the arguments belongs in both.
template <>
struct api_request<38> : api_message<python_result<std::vector<unsigned char>>, std::string, uint64_t> {
    static constexpr char const name[] = "api_load_binary_resource";
};

// A list has no place for an error: finding nothing can only be told by an empty one.
template <>
struct api_request<39> : api_message<std::vector<std::string>, std::string> {
    static constexpr char const name[] = "api_find_resources";
};

// The first value is the result and the second is the argument to expand. The map gives each
// variable name at most one text.
template <>
struct api_request<40> : api_message<value, value, std::map<std::string, std::string>> {
    static constexpr char const name[] = "api_expand_variables";
};

template <>
struct api_request<41> : api_message<value> {
    static constexpr char const name[] = "api_get_macro";
};

template <>
struct api_request<42> : api_message<std::vector<std::string>> {
    static constexpr char const name[] = "api_folder_history";
};

template <>
struct api_request<43> : api_message<std::vector<std::string>> {
    static constexpr char const name[] = "api_project_history";
};

// Requests 44, 45, 46 and 163 share one summary record, so a change to it reaches all four.
template <>
struct api_request<44> : api_message<std::vector<api_syntax_summary>> {
    static constexpr char const name[] = "api_list_syntaxes";
};

// Optional, because a lookup by text may match no syntax; the list in request 44 simply leaves out
// what does not exist.
template <>
struct api_request<45> : api_message<std::optional<api_syntax_summary>, std::string> {
    static constexpr char const name[] = "api_get_syntax";
};

template <>
struct api_request<46> : api_message<std::optional<api_syntax_summary>, std::string, std::string> {
    static constexpr char const name[] = "api_find_syntax_for_file";
};

// The three arguments have one type, so the compiler cannot notice a wrong order. The editor's
// check_pc_signature takes data, signature and public key, in that order, and gives false for
// every kind of failure.
template <>
struct api_request<47> : api_message<bool, std::vector<unsigned char>, std::vector<unsigned char>, std::vector<unsigned char>> {
    static constexpr char const name[] = "api_verify_pc_signature";
};

// Number and texts come in one reply, so they describe the same run.
template <>
struct api_request<48> : api_message<std::pair<int32_t, std::vector<std::string>>, std::string> {
    static constexpr char const name[] = "api_run_syntax_test";
};

template <>
struct api_request<49> : api_message<double, std::string, std::string> {
    static constexpr char const name[] = "api_profile_syntax_definition";
};

// Each tuple holds two pairs of numbers of the same type and a text; only the position separates
// the first pair from the second.
template <>
struct api_request<50> : api_message<std::vector<std::tuple<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>, std::string>>, std::string> {
    static constexpr char const name[] = "api_incompatible_syntax_patterns";
};

// Has the element type of event 5, so records the runners answer there can be passed on in this
// reply without conversion.
template <>
struct api_request<51> : api_message<std::vector<profile_data_t>> {
    static constexpr char const name[] = "api_gather_plugin_profiling_data";
};

// The uint32_t it returns has the type that requests 54 to 61 take first. Requests 186, 270 and
// 271 return the same type for views and windows.
template <>
struct api_request<52> : api_message<uint32_t, std::string> {
    static constexpr char const name[] = "api_load_settings";
};

// Addressed by text where the neighbouring requests use an id, and without a reply, so a failed
// save is not reported to the sender.
template <>
struct api_request<53> : api_message<void, std::string> {
    static constexpr char const name[] = "api_save_settings";
};

// The reply is only a value; request 56 is the one that answers with a plain yes or no whether the
// key is present.
template <>
struct api_request<54> : api_message<value, uint32_t, std::string> {
    static constexpr char const name[] = "api_settings_get";
};

// The fallback travels with the request, so one round trip is enough and no separate presence test
// can be overtaken by a change.
template <>
struct api_request<55> : api_message<value, uint32_t, std::string, value> {
    static constexpr char const name[] = "api_settings_get_default";
};

template <>
struct api_request<56> : api_message<bool, uint32_t, std::string> {
    static constexpr char const name[] = "api_settings_has";
};

// The number makes this a call with a reply, so a sender can wait for it before it reads the
// setting again.
template <>
struct api_request<57> : api_message<int32_t, uint32_t, std::string, value> {
    static constexpr char const name[] = "api_settings_set";
};

template <>
struct api_request<58> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_settings_erase";
};

// The string in the middle is also what request 60 takes, which makes it the handle for removing
// what was added here.
template <>
struct api_request<59> : api_message<int32_t, uint32_t, std::string, object_id> {
    static constexpr char const name[] = "api_settings_add_on_change";
};

// No object id is passed, so a single registration under the string cannot be picked out.
template <>
struct api_request<60> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_settings_clear_on_change";
};

// A std::map holds each key once and iterates in key order, whatever order the settings were made
// in.
template <>
struct api_request<61> : api_message<std::map<std::string, value>, uint32_t> {
    static constexpr char const name[] = "api_settings_to_dict";
};

// Ids of views, buffers, sheets and windows are all uint32_t. Passing one kind where another is
// expected compiles, so keep track of what each number names.
template <>
struct api_request<62> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_view_buffer_id";
};

template <>
struct api_request<63> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_view_sheet_id";
};

template <>
struct api_request<64> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_view_element";
};

template <>
struct api_request<65> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_primary";
};

template <>
struct api_request<66> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_view_file_name";
};

// Replies with a number, not the new name; request 66 reads the name.
template <>
struct api_request<67> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_retarget";
};

template <>
struct api_request<68> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_view_get_name";
};

template <>
struct api_request<69> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_set_name";
};

// Neither this nor request 71 has a reply. This one carries only the view, the other also the text
// to set.
template <>
struct api_request<70> : api_message<void, uint32_t> {
    static constexpr char const name[] = "api_view_reset_reference_document";
};

template <>
struct api_request<71> : api_message<void, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_set_reference_document";
};

template <>
struct api_request<72> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_loading";
};

template <>
struct api_request<73> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_dirty";
};

template <>
struct api_request<74> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_read_only";
};

// No reply here, while the similar setter in request 77 has one; the two are not interchangeable
// for a sender that waits.
template <>
struct api_request<75> : api_message<void, uint32_t, bool> {
    static constexpr char const name[] = "api_view_set_read_only";
};

template <>
struct api_request<76> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_scratch";
};

template <>
struct api_request<77> : api_message<int32_t, uint32_t, bool> {
    static constexpr char const name[] = "api_view_set_scratch";
};

template <>
struct api_request<78> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_view_encoding";
};

template <>
struct api_request<79> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_set_encoding";
};

template <>
struct api_request<80> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_view_line_endings";
};

template <>
struct api_request<81> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_set_line_endings";
};

// Signed and 64 bits wide, the same type as the points passed to the other view requests.
template <>
struct api_request<82> : api_message<int64_t, uint32_t> {
    static constexpr char const name[] = "api_view_size";
};

// As nothing is returned, the int32_t must be chosen before the call rather than handed out by the
// reply. Requests 84 and 128 to 130 take an int32_t in the same place.
template <>
struct api_request<83> : api_message<void, uint32_t, int32_t, std::string, value> {
    static constexpr char const name[] = "api_view_begin_edit";
};

// Closes what request 83 opened and, unlike it, has a reply, so the sender can wait until the edit
// is finished.
template <>
struct api_request<84> : api_message<int32_t, uint32_t, int32_t> {
    static constexpr char const name[] = "api_view_end_edit";
};

template <>
struct api_request<85> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_in_edit";
};

// Both ends are plain int64_t, so nothing in the types stops them from being passed in the wrong
// order.
template <>
struct api_request<86> : api_message<std::string, uint32_t, int64_t, int64_t> {
    static constexpr char const name[] = "api_view_substr";
};

template <>
struct api_request<87> : api_message<uint32_t, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_classify";
};

// The point goes out as int64_t and comes back as uint64_t, so the reply needs a conversion before
// it is used as a point again. The two strings differ only by position.
template <>
struct api_request<88> : api_message<uint64_t, uint32_t, int64_t, bool, uint32_t, std::string, std::string> {
    static constexpr char const name[] = "api_view_find_by_class";
};

// The range goes out as two int64_t but returns as one SelectionRegion. The remaining arguments
// follow the pattern of request 88 without its bool.
template <>
struct api_request<89> : api_message<SelectionRegion, uint32_t, int64_t, int64_t, uint32_t, std::string, std::string> {
    static constexpr char const name[] = "api_view_expand_by_class";
};

// Request 14 with a view id in front; the window's version is request 218.
template <>
struct api_request<90> : api_message<int32_t, uint32_t, std::string, value> {
    static constexpr char const name[] = "api_view_run_command";
};

template <>
struct api_request<91> : api_message<bool, uint32_t, std::string, value> {
    static constexpr char const name[] = "api_view_can_accept_input";
};

template <>
struct api_request<92> : api_message<value, uint32_t, std::string, int64_t> {
    static constexpr char const name[] = "api_view_meta_info";
};

// Each region is paired with its text in one list, so the two cannot get out of step.
template <>
struct api_request<93> : api_message<std::vector<std::pair<SelectionRegion, std::string>>, uint32_t, int64_t, int64_t> {
    static constexpr char const name[] = "api_view_extract_tokens_with_scopes";
};

// Returns a bare region where request 95 returns an optional: this one has no separate way to say
// that there is none.
template <>
struct api_request<94> : api_message<SelectionRegion, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_extract_scope";
};

// The optional is empty when no region fits, which keeps that case apart from an empty region.
template <>
struct api_request<95> : api_message<std::optional<SelectionRegion>, uint32_t, int64_t, std::string> {
    static constexpr char const name[] = "api_view_expand_to_scope";
};

template <>
struct api_request<96> : api_message<std::string, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_scope_name";
};

template <>
struct api_request<97> : api_message<std::vector<context_stack_frame>, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_context_backtrace";
};

// Answers the same question as request 99 with the same arguments, reduced to yes or no.
template <>
struct api_request<98> : api_message<bool, uint32_t, int64_t, std::string> {
    static constexpr char const name[] = "api_view_match_selector";
};

// Has the result type of request 34. Here the view and the point come first, and only one string
// is passed.
template <>
struct api_request<99> : api_message<uint64_t, uint32_t, int64_t, std::string> {
    static constexpr char const name[] = "api_view_score_selector";
};

template <>
struct api_request<100> : api_message<std::vector<SelectionRegion>, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_find_by_selector";
};

template <>
struct api_request<101> : api_message<value, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_style_for_scope";
};

template <>
struct api_request<102> : api_message<value, uint32_t> {
    static constexpr char const name[] = "api_view_style";
};

// Requests 103, 104 and 105 have identical types and differ in the unit of the column. Each has
// its reverse three ids later, 106, 107 and 108, and mixing the rows gives wrong points.
template <>
struct api_request<103> : api_message<std::pair<int32_t, int32_t>, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_row_col";
};

template <>
struct api_request<104> : api_message<std::pair<int32_t, int32_t>, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_row_col_utf16";
};

// In UTF-8 the letter é counts as 2, in UTF-16 as 1. A column from here must go back through
// request 108, not 107.
template <>
struct api_request<105> : api_message<std::pair<int32_t, int32_t>, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_row_col_utf8";
};

// Row and column arrive as two separate int32_t although request 103 returns them as a pair, so
// the pair has to be taken apart in order. The bool has no counterpart there.
template <>
struct api_request<106> : api_message<int64_t, uint32_t, int32_t, int32_t, bool> {
    static constexpr char const name[] = "api_view_text_point";
};

template <>
struct api_request<107> : api_message<int64_t, uint32_t, int32_t, int32_t, bool> {
    static constexpr char const name[] = "api_view_text_point_utf16";
};

template <>
struct api_request<108> : api_message<int64_t, uint32_t, int32_t, int32_t, bool> {
    static constexpr char const name[] = "api_view_text_point_utf8";
};

// Both counts come from one request, so they belong to the same state of the text.
template <>
struct api_request<109> : api_message<std::pair<int64_t, int64_t>, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_code_units_at";
};

template <>
struct api_request<110> : api_message<std::pair<int64_t, int64_t>, uint32_t> {
    static constexpr char const name[] = "api_view_total_code_units";
};

// Gives the same integer type that requests 181 and 182 take for a position in the selection.
template <>
struct api_request<111> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_view_selection_size";
};

// The region goes in as one record, and the result may hold several; request 113 has the same
// types.
template <>
struct api_request<112> : api_message<std::vector<SelectionRegion>, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_lines";
};

template <>
struct api_request<113> : api_message<std::vector<SelectionRegion>, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_split_by_newlines";
};

// One id has one fixed argument list, so the point and the region forms need separate numbers: 114
// and 115, 116 and 117, 118 and 119.
template <>
struct api_request<114> : api_message<SelectionRegion, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_line_from_point";
};

template <>
struct api_request<115> : api_message<SelectionRegion, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_line_from_region";
};

// The point form; request 117 takes a region. Both return the same type as requests 114 and 115,
// so only the id tells which kind of line came back.
template <>
struct api_request<116> : api_message<SelectionRegion, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_full_line_from_point";
};

template <>
struct api_request<117> : api_message<SelectionRegion, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_full_line_from_region";
};

template <>
struct api_request<118> : api_message<SelectionRegion, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_word_from_point";
};

template <>
struct api_request<119> : api_message<SelectionRegion, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_word_from_region";
};

template <>
struct api_request<120> : api_message<SelectionRegion, uint32_t> {
    static constexpr char const name[] = "api_view_visible_region";
};

template <>
struct api_request<121> : api_message<SelectionRegion, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_indented_region";
};

template <>
struct api_request<122> : api_message<int32_t, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_indentation_level";
};

template <>
struct api_request<123> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_has_non_empty_selection_region";
};

// Three bools in a row are told apart by position only, so check their order at every sender.
// Request 125 repeats them for a region.
template <>
struct api_request<124> : api_message<void, uint32_t, int64_t, bool, bool, bool> {
    static constexpr char const name[] = "api_view_show_point";
};

template <>
struct api_request<125> : api_message<void, uint32_t, SelectionRegion, bool, bool, bool> {
    static constexpr char const name[] = "api_view_show_region";
};

// Takes a single bool where request 124 takes three, so the argument lists cannot be shared.
template <>
struct api_request<126> : api_message<void, uint32_t, int64_t, bool> {
    static constexpr char const name[] = "api_view_show_point_at_center";
};

template <>
struct api_request<127> : api_message<void, uint32_t, SelectionRegion, bool> {
    static constexpr char const name[] = "api_view_show_region_at_center";
};

// The only one of the three editing requests 128 to 130 that returns something.
template <>
struct api_request<128> : api_message<int64_t, uint32_t, int32_t, int64_t, std::string> {
    static constexpr char const name[] = "api_view_insert";
};

// Without a reply there is no count or status; a sender who needs the effect has to ask for it.
template <>
struct api_request<129> : api_message<void, uint32_t, int32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_erase";
};

// Extends request 129 by the text that takes the region's place.
template <>
struct api_request<130> : api_message<void, uint32_t, int32_t, SelectionRegion, std::string> {
    static constexpr char const name[] = "api_view_replace";
};

template <>
struct api_request<131> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_view_change_count";
};

// The tuple is meant to be kept whole: request 133 takes exactly this type as its last argument.
template <>
struct api_request<132> : api_message<std::tuple<uint64_t, uint32_t, uint64_t>, uint32_t> {
    static constexpr char const name[] = "api_view_change_id";
};

// Takes a region and the tuple from request 132, so the sender must have asked for it earlier,
// while the region was still valid.
template <>
struct api_request<133> : api_message<SelectionRegion, uint32_t, SelectionRegion, std::tuple<uint64_t, uint32_t, uint64_t>> {
    static constexpr char const name[] = "api_view_transform_region_from";
};

template <>
struct api_request<134> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_view_window";
};

template <>
struct api_request<135> : api_message<std::vector<uint32_t>, uint32_t> {
    static constexpr char const name[] = "api_view_clones";
};

// The result is not optional, so a search without a match has to be told by the region's own
// contents, unlike in request 95.
template <>
struct api_request<136> : api_message<SelectionRegion, uint32_t, std::string, int64_t, int32_t> {
    static constexpr char const name[] = "api_view_find";
};

// An absent list and an empty one are different messages here: the first gives no regions at all,
// the second gives a list of none.
template <>
struct api_request<137> : api_message<std::vector<SelectionRegion>, uint32_t, std::string, int32_t, std::optional<std::vector<SelectionRegion>>> {
    static constexpr char const name[] = "api_view_find_all";
};

// Request 137 with one string more, placed before the optional list. Each match comes with its
// text, so no further request per match is needed.
template <>
struct api_request<138> : api_message<std::vector<std::pair<SelectionRegion, std::string>>, uint32_t, std::string, int32_t, std::string, std::optional<std::vector<SelectionRegion>>> {
    static constexpr char const name[] = "api_view_find_all_with_contents";
};

template <>
struct api_request<139> : api_message<std::pair<double, double>, uint32_t> {
    static constexpr char const name[] = "api_view_viewport_position";
};

// Takes the position in the form request 139 returns, so a saved one can be sent back unchanged.
// It has no reply.
template <>
struct api_request<140> : api_message<void, uint32_t, std::pair<double, double>, bool> {
    static constexpr char const name[] = "api_view_set_viewport_position";
};

template <>
struct api_request<141> : api_message<std::pair<double, double>, uint32_t> {
    static constexpr char const name[] = "api_view_viewport_extents";
};

template <>
struct api_request<142> : api_message<std::pair<double, double>, uint32_t> {
    static constexpr char const name[] = "api_view_layout_extents";
};

// Goes from a point to a pair of coordinates; request 144 goes the other way with the types
// exchanged.
template <>
struct api_request<143> : api_message<std::pair<double, double>, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_text_to_layout";
};

template <>
struct api_request<144> : api_message<int64_t, uint32_t, std::pair<double, double>> {
    static constexpr char const name[] = "api_view_layout_to_text";
};

// Requests 145 and 146 are opposites with identical types, so only the id shows the direction of a
// conversion.
template <>
struct api_request<145> : api_message<std::pair<double, double>, uint32_t, std::pair<double, double>> {
    static constexpr char const name[] = "api_view_window_to_layout";
};

template <>
struct api_request<146> : api_message<std::pair<double, double>, uint32_t, std::pair<double, double>> {
    static constexpr char const name[] = "api_view_layout_to_window";
};

template <>
struct api_request<147> : api_message<double, uint32_t> {
    static constexpr char const name[] = "api_view_line_height";
};

template <>
struct api_request<148> : api_message<double, uint32_t> {
    static constexpr char const name[] = "api_view_em_width";
};

template <>
struct api_request<149> : api_message<bool, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_is_folded";
};

template <>
struct api_request<150> : api_message<std::vector<SelectionRegion>, uint32_t> {
    static constexpr char const name[] = "api_view_folded_regions";
};

// One bool answers for one region; request 152 takes many regions and still gives a single bool.
template <>
struct api_request<151> : api_message<bool, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_fold_region";
};

// The reply cannot say which of the regions were folded, only one yes or no for the list.
template <>
struct api_request<152> : api_message<bool, uint32_t, std::vector<SelectionRegion>> {
    static constexpr char const name[] = "api_view_fold_regions";
};

// Returns regions where folding returns a bool, so the sender learns what was affected.
template <>
struct api_request<153> : api_message<std::vector<SelectionRegion>, uint32_t, SelectionRegion> {
    static constexpr char const name[] = "api_view_unfold_region";
};

template <>
struct api_request<154> : api_message<std::vector<SelectionRegion>, uint32_t, std::vector<SelectionRegion>> {
    static constexpr char const name[] = "api_view_unfold_regions";
};

// Ten arguments, with neighbours of the same type: two strings after the regions and two object
// ids at the end. An exchange within either pair still compiles.
template <>
struct api_request<155> : api_message<void, uint32_t, std::string, std::vector<SelectionRegion>, std::string, std::string, int32_t, std::vector<std::string>, std::string, object_id, object_id> {
    static constexpr char const name[] = "api_view_add_regions";
};

// The string is the same kind of argument that request 155 takes right after the view id; request
// 157 uses it to remove.
template <>
struct api_request<156> : api_message<std::vector<SelectionRegion>, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_get_regions";
};

template <>
struct api_request<157> : api_message<void, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_erase_regions";
};

// The int64_t it returns is the type request 160 takes to remove one phantom, while request 159
// goes by the string instead.
template <>
struct api_request<158> : api_message<int64_t, uint32_t, std::string, SelectionRegion, std::string, int32_t, object_id> {
    static constexpr char const name[] = "api_view_add_phantom";
};

// Goes by text, so it needs no number from request 158.
template <>
struct api_request<159> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_erase_phantoms";
};

template <>
struct api_request<160> : api_message<int32_t, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_erase_phantom";
};

// The ids are not repeated in the reply, so a region can be matched to its id only by position.
template <>
struct api_request<161> : api_message<std::vector<SelectionRegion>, uint32_t, std::vector<int64_t>> {
    static constexpr char const name[] = "api_view_query_phantoms";
};

template <>
struct api_request<162> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_assign_syntax";
};

// Optional, so a view without a known syntax needs no made-up summary.
template <>
struct api_request<163> : api_message<std::optional<api_syntax_summary>, uint32_t> {
    static constexpr char const name[] = "api_view_syntax";
};

template <>
struct api_request<164> : api_message<std::vector<symbol_region>, uint32_t> {
    static constexpr char const name[] = "api_view_symbol_regions";
};

// Differs from request 164 only by a further uint32_t; the records returned are the same.
template <>
struct api_request<165> : api_message<std::vector<symbol_region>, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_view_indexed_symbol_regions";
};

// Requests 166, 167 and 168 return pairs of region and text, not the symbol_region records of 164
// and 165, so their results cannot share one reader.
template <>
struct api_request<166> : api_message<std::vector<std::pair<SelectionRegion, std::string>>, uint32_t> {
    static constexpr char const name[] = "api_view_symbols";
};

template <>
struct api_request<167> : api_message<std::vector<std::pair<SelectionRegion, std::string>>, uint32_t> {
    static constexpr char const name[] = "api_view_indexed_symbols";
};

template <>
struct api_request<168> : api_message<std::vector<std::pair<SelectionRegion, std::string>>, uint32_t> {
    static constexpr char const name[] = "api_view_indexed_references";
};

// The first string after the view is the one that requests 170 and 171 also take, so it serves as
// the key.
template <>
struct api_request<169> : api_message<void, uint32_t, std::string, std::string> {
    static constexpr char const name[] = "api_view_set_status";
};

// A plain string has no separate form for an absent key, which therefore looks like an empty
// status.
template <>
struct api_request<170> : api_message<std::string, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_get_status";
};

template <>
struct api_request<171> : api_message<void, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_erase_status";
};

template <>
struct api_request<172> : api_message<std::vector<std::string>, uint32_t, std::string, int64_t> {
    static constexpr char const name[] = "api_view_extract_completions";
};

template <>
struct api_request<173> : api_message<std::vector<std::tuple<std::string, int32_t, int32_t>>, uint32_t> {
    static constexpr char const name[] = "api_view_find_all_results";
};

// Uses a named record where request 173 uses a tuple of a text and two numbers.
template <>
struct api_request<174> : api_message<std::vector<result_with_text_t>, uint32_t> {
    static constexpr char const name[] = "api_view_find_all_results_with_text";
};

// Name, arguments and number come back together, so one reply describes one entry.
template <>
struct api_request<175> : api_message<std::tuple<std::string, value, int32_t>, uint32_t, int32_t, bool> {
    static constexpr char const name[] = "api_view_command_history";
};

// Changes to the selection here have no reply. The sender can see the outcome by asking for the
// size or the regions, with requests 111 and 181.
template <>
struct api_request<176> : api_message<void, uint32_t> {
    static constexpr char const name[] = "api_view_selection_clear";
};

// A region is sent as its two ends and a double rather than as one SelectionRegion.
template <>
struct api_request<177> : api_message<void, uint32_t, int64_t, int64_t, double> {
    static constexpr char const name[] = "api_view_selection_add_region";
};

template <>
struct api_request<178> : api_message<void, uint32_t, int64_t> {
    static constexpr char const name[] = "api_view_selection_add_point";
};

template <>
struct api_request<179> : api_message<void, uint32_t, int64_t, int64_t> {
    static constexpr char const name[] = "api_view_selection_subtract_region";
};

template <>
struct api_request<180> : api_message<bool, uint32_t, int64_t, int64_t> {
    static constexpr char const name[] = "api_view_selection_contains";
};

// The int32_t is a position; request 111 gives the number of regions, and positions that were
// valid may no longer be after a change.
template <>
struct api_request<181> : api_message<SelectionRegion, uint32_t, int32_t> {
    static constexpr char const name[] = "api_view_selection_get";
};

// Goes by position, whereas request 179 takes away a stretch of text given by its ends.
template <>
struct api_request<182> : api_message<void, uint32_t, int32_t> {
    static constexpr char const name[] = "api_view_selection_erase";
};

template <>
struct api_request<183> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_selection_has_empty_region";
};

template <>
struct api_request<184> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_selection_has_non_empty_region";
};

template <>
struct api_request<185> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_selection_has_multiple_non_empty_regions";
};

// Leads from a view to the id that the settings requests 54 to 61 work with.
template <>
struct api_request<186> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_view_settings";
};

template <>
struct api_request<187> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_get_overwrite_status";
};

template <>
struct api_request<188> : api_message<void, uint32_t, bool> {
    static constexpr char const name[] = "api_view_set_overwrite_status";
};

// The texts come before the object id, and the two numbers after it; nothing about a choice is in
// the declared argument list beyond that object.
template <>
struct api_request<189> : api_message<int32_t, uint32_t, std::vector<std::string>, object_id, uint32_t, int32_t> {
    static constexpr char const name[] = "api_view_show_popup_table";
};

// Two object ids close the list. They have one type, so their order must be kept exactly.
template <>
struct api_request<190> : api_message<int32_t, uint32_t, int64_t, std::string, uint32_t, int32_t, int32_t, object_id, object_id> {
    static constexpr char const name[] = "api_view_show_popup";
};

template <>
struct api_request<191> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_view_update_popup_content";
};

template <>
struct api_request<192> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_popup_visible";
};

template <>
struct api_request<193> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_view_hide_popup";
};

template <>
struct api_request<194> : api_message<void, uint32_t> {
    static constexpr char const name[] = "api_view_clear_undo_stack";
};

template <>
struct api_request<195> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_view_is_auto_complete_visible";
};

template <>
struct api_request<196> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_view_preserve_auto_complete_on_focus_lost";
};

// Delivers completions as a request of its own. Event 38 can only answer with an int32_t, so the
// entries have to come this way; both calls carry a second uint32_t beside the view.
template <>
struct api_request<197> : api_message<int32_t, uint32_t, uint32_t, completion_result_t> {
    static constexpr char const name[] = "api_view_set_completions";
};

template <>
struct api_request<198> : api_message<std::string, uint32_t, std::vector<SelectionRegion>, uint32_t> {
    static constexpr char const name[] = "api_view_export_to_html";
};

// Takes no argument, so the reply covers the whole editor; request 200 then goes from one buffer
// to its views.
template <>
struct api_request<199> : api_message<std::vector<uint32_t>> {
    static constexpr char const name[] = "api_buffers";
};

template <>
struct api_request<200> : api_message<std::vector<uint32_t>, uint32_t> {
    static constexpr char const name[] = "api_buffer_views";
};

// Optional here, whereas most requests for a single id return a bare uint32_t: a buffer without a
// primary view needs no special number.
template <>
struct api_request<201> : api_message<std::optional<uint32_t>, uint32_t> {
    static constexpr char const name[] = "api_buffer_primary_view";
};

template <>
struct api_request<202> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_buffer_file_name";
};

// Keep the uint64_t from the reply: request 204 needs it to remove the listener. The object id has
// the type event 61 carries first when it brings text changes.
template <>
struct api_request<203> : api_message<uint64_t, uint32_t, object_id> {
    static constexpr char const name[] = "api_buffer_add_text_listener";
};

// Takes the number from request 203, not the object id that was registered.
template <>
struct api_request<204> : api_message<void, uint32_t, uint64_t> {
    static constexpr char const name[] = "api_buffer_clear_text_listener";
};

template <>
struct api_request<205> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_sheet_window";
};

template <>
struct api_request<206> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_sheet_view";
};

template <>
struct api_request<207> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_sheet_file_name";
};

template <>
struct api_request<208> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_sheet_is_semi_transient";
};

template <>
struct api_request<209> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_sheet_is_transient";
};

template <>
struct api_request<210> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_sheet_is_selected";
};

template <>
struct api_request<211> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_sheet_group";
};

// Without a reply, the end of the closing can only be told through the object id.
template <>
struct api_request<212> : api_message<void, uint32_t, object_id> {
    static constexpr char const name[] = "api_sheet_close";
};

// Sixty-four bits hold a native pointer on the supported word sizes, so the handle fits in a
// uint64_t without loss.
template <>
struct api_request<213> : api_message<uint64_t, uint32_t> {
    static constexpr char const name[] = "api_window_system_handle";
};

template <>
struct api_request<214> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_active_sheet";
};

template <>
struct api_request<215> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_active_view";
};

template <>
struct api_request<216> : api_message<uint32_t> {
    static constexpr char const name[] = "api_active_window";
};

template <>
struct api_request<217> : api_message<std::vector<uint32_t>> {
    static constexpr char const name[] = "api_windows";
};

// Follows requests 14 and 90 with a window id in front, and like them returns a number and not the
// command's data.
template <>
struct api_request<218> : api_message<int32_t, uint32_t, std::string, value> {
    static constexpr char const name[] = "api_window_run_command";
};

template <>
struct api_request<219> : api_message<bool, uint32_t, std::string, value> {
    static constexpr char const name[] = "api_window_can_accept_input";
};

template <>
struct api_request<220> : api_message<uint32_t, uint32_t, std::string, std::string, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_new_html_sheet";
};

template <>
struct api_request<221> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_sheet_get_name";
};

// Has a bool where the view's setter in request 69 has an int32_t, so the two replies are read
// differently.
template <>
struct api_request<222> : api_message<bool, uint32_t, std::string> {
    static constexpr char const name[] = "api_sheet_set_name";
};

template <>
struct api_request<223> : api_message<bool, uint32_t, std::string> {
    static constexpr char const name[] = "api_html_sheet_set_contents";
};

template <>
struct api_request<224> : api_message<uint32_t, uint32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_new_file";
};

// The uint32_t after the name and the int32_t that follows differ only in sign, and an accidental
// exchange may convert silently.
template <>
struct api_request<225> : api_message<uint32_t, uint32_t, std::string, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_open_file";
};

template <>
struct api_request<226> : api_message<uint32_t, uint32_t, std::string, int32_t> {
    static constexpr char const name[] = "api_window_find_open_file";
};

// Takes both a window id and a second id, in that order and with one type, followed by an object
// id.
template <>
struct api_request<227> : api_message<bool, uint32_t, uint32_t, object_id> {
    static constexpr char const name[] = "api_window_close_file";
};

template <>
struct api_request<228> : api_message<std::vector<std::string>, uint32_t> {
    static constexpr char const name[] = "api_window_file_history";
};

template <>
struct api_request<229> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_window_num_groups";
};

template <>
struct api_request<230> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_window_active_group";
};

template <>
struct api_request<231> : api_message<int32_t, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_focus_group";
};

template <>
struct api_request<232> : api_message<int32_t, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_focus_sheet";
};

template <>
struct api_request<233> : api_message<int32_t, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_focus_view";
};

template <>
struct api_request<234> : api_message<int32_t, uint32_t, std::vector<uint32_t>> {
    static constexpr char const name[] = "api_window_select_sheets";
};

template <>
struct api_request<235> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "api_window_bring_to_front";
};

// Returns two int32_t as a pair. Request 238 takes them as separate arguments, so split the pair
// in the same order.
template <>
struct api_request<236> : api_message<std::pair<int32_t, int32_t>, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_get_sheet_index";
};

// The view form of request 236; its counterpart for setting is request 239.
template <>
struct api_request<237> : api_message<std::pair<int32_t, int32_t>, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_get_view_index";
};

template <>
struct api_request<238> : api_message<int32_t, uint32_t, uint32_t, int32_t, int32_t> {
    static constexpr char const name[] = "api_window_set_sheet_index";
};

template <>
struct api_request<239> : api_message<int32_t, uint32_t, uint32_t, int32_t, int32_t> {
    static constexpr char const name[] = "api_window_set_view_index";
};

// Moves several sheets in one request, with two numbers and a bool for the whole list, not one set
// per sheet.
template <>
struct api_request<240> : api_message<int32_t, uint32_t, std::vector<uint32_t>, int32_t, int32_t, bool> {
    static constexpr char const name[] = "api_window_move_sheets_to_group";
};

template <>
struct api_request<241> : api_message<std::vector<uint32_t>, uint32_t> {
    static constexpr char const name[] = "api_window_sheets";
};

// The bool is an extra that request 241 does not have for sheets.
template <>
struct api_request<242> : api_message<std::vector<uint32_t>, uint32_t, bool> {
    static constexpr char const name[] = "api_window_views";
};

template <>
struct api_request<243> : api_message<uint32_t, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_active_sheet_in_group";
};

template <>
struct api_request<244> : api_message<uint32_t, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_active_view_in_group";
};

template <>
struct api_request<245> : api_message<std::vector<uint32_t>, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_sheets_in_group";
};

template <>
struct api_request<246> : api_message<std::vector<uint32_t>, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_views_in_group";
};

// This request and 248 take the group unsigned, while 243 to 246 take it as int32_t. A -1 sent
// here arrives as 4294967295.
template <>
struct api_request<247> : api_message<uint32_t, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_num_sheets_in_group";
};

template <>
struct api_request<248> : api_message<uint32_t, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_num_views_in_group";
};

template <>
struct api_request<249> : api_message<uint32_t, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_transient_sheet_in_group";
};

template <>
struct api_request<250> : api_message<uint32_t, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_transient_view_in_group";
};

// Returns an id-sized number where most requests that change a window return an int32_t.
template <>
struct api_request<251> : api_message<uint32_t, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_promote_sheet";
};

template <>
struct api_request<252> : api_message<std::vector<uint32_t>, uint32_t> {
    static constexpr char const name[] = "api_window_selected_sheets";
};

template <>
struct api_request<253> : api_message<std::vector<uint32_t>, uint32_t, int32_t> {
    static constexpr char const name[] = "api_window_selected_sheets_in_group";
};

// The value can be sent back with request 255, which takes the same type, to restore an
// arrangement.
template <>
struct api_request<254> : api_message<value, uint32_t> {
    static constexpr char const name[] = "api_window_get_layout";
};

template <>
struct api_request<255> : api_message<int32_t, uint32_t, value> {
    static constexpr char const name[] = "api_window_set_layout";
};

// Two ids come back at once, in the same order and type as from request 257, so one reader serves
// both.
template <>
struct api_request<256> : api_message<std::pair<uint32_t, uint32_t>, uint32_t, std::string, bool, object_id> {
    static constexpr char const name[] = "api_window_create_output_panel";
};

template <>
struct api_request<257> : api_message<std::pair<uint32_t, uint32_t>, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_find_output_panel";
};

// Returns a plain number; the two ids handed out earlier by request 256 are not passed, only the
// string.
template <>
struct api_request<258> : api_message<int32_t, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_destroy_output_panel";
};

template <>
struct api_request<259> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_window_active_panel";
};

template <>
struct api_request<260> : api_message<std::vector<std::string>, uint32_t> {
    static constexpr char const name[] = "api_window_panels";
};

// Three object ids in a row differ only by position, so their order decides which of them is
// called for what.
template <>
struct api_request<261> : api_message<uint32_t, uint32_t, std::string, std::string, object_id, object_id, object_id> {
    static constexpr char const name[] = "api_window_show_input_panel";
};

// The items travel as records of their own type. The two object ids stand next to each other, so
// an exchange would not be noticed by the compiler.
template <>
struct api_request<262> : api_message<int32_t, uint32_t, std::vector<overlay_item>, object_id, object_id, uint32_t, int32_t, std::string> {
    static constexpr char const name[] = "api_window_show_quick_panel";
};

// The second number must be exactly one plugin_ui_element; 3, for instance, gives false, as does a
// window that is gone. False alone therefore does not prove that the part is hidden.
template <>
struct api_request<263> : api_message<bool, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_is_ui_element_visible";
};

// The first bool is the wanted state and the second the animation, which reaches only the side
// bar. The reply is 0 in every case, so it reports no failure.
template <>
struct api_request<264> : api_message<int32_t, uint32_t, uint32_t, bool, bool> {
    static constexpr char const name[] = "api_window_set_ui_element_visible";
};

template <>
struct api_request<265> : api_message<std::vector<std::string>, uint32_t> {
    static constexpr char const name[] = "api_window_folders";
};

template <>
struct api_request<266> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_window_project_file_name";
};

// Returns the value type that request 268 takes, so data can be read, changed and written back
// whole.
template <>
struct api_request<267> : api_message<value, uint32_t> {
    static constexpr char const name[] = "api_window_get_project_data";
};

template <>
struct api_request<268> : api_message<int32_t, uint32_t, value> {
    static constexpr char const name[] = "api_window_set_project_data";
};

template <>
struct api_request<269> : api_message<std::string, uint32_t> {
    static constexpr char const name[] = "api_window_workspace_file_name";
};

template <>
struct api_request<270> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_settings";
};

template <>
struct api_request<271> : api_message<uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_template_settings";
};

// Four uint32_t follow the string and are told apart only by position.
template <>
struct api_request<272> : api_message<std::vector<symbol_location>, uint32_t, std::string, uint32_t, uint32_t, uint32_t, uint32_t> {
    static constexpr char const name[] = "api_window_symbol_locations";
};

// Returns symbol_location_t, a different type from the symbol_location in request 272. Requests
// 273 to 276 share this signature.
template <>
struct api_request<273> : api_message<std::vector<symbol_location_t>, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_lookup_symbol";
};

template <>
struct api_request<274> : api_message<std::vector<symbol_location_t>, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_lookup_references";
};

template <>
struct api_request<275> : api_message<std::vector<symbol_location_t>, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_lookup_symbol_in_open_files";
};

template <>
struct api_request<276> : api_message<std::vector<symbol_location_t>, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_lookup_references_in_open_files";
};

// The result has the type that request 40 takes as its second argument, so it can be passed on
// unchanged.
template <>
struct api_request<277> : api_message<std::map<std::string, std::string>, uint32_t> {
    static constexpr char const name[] = "api_window_extract_variables";
};

// The window form of request 5, with the window's id before the text.
template <>
struct api_request<278> : api_message<void, uint32_t, std::string> {
    static constexpr char const name[] = "api_window_status_message";
};

template <>
struct api_request<279> : api_message<bool, uint32_t> {
    static constexpr char const name[] = "api_window_is_dragging";
};

// Carries the commands that event 44 asks for, since that event has no reply. The pairs match
// those of events 45 and 46.
template <>
struct api_request<280> : api_message<void, std::vector<std::pair<object_id, std::string>>> {
    static constexpr char const name[] = "api_notify_application_commands";
};

// A list of values lets steps of different shape travel in one request.
template <>
struct api_request<281> : api_message<void, uint32_t, std::vector<value>> {
    static constexpr char const name[] = "api_window_automate_ui";
};

// The runner's report of the hooks its plug-ins listen to: a number that
// grows with each report, the count of event 40 loads it has finished, and
// the names (none while every hook must count as listened).
template <>
struct api_request<282> : api_message<void, uint32_t, uint32_t, std::optional<std::vector<std::string>>> {
    // An optional that holds an empty list says the opposite of an absent one: no hook is listened
    // to, rather than all of them.
    static constexpr char const name[] = "api_listened_hooks";
};

// Events.

template <>
struct api_event<1> : api_message<void> {
    // No reply confirms the shutdown; the editor learns of the end from the runner's process
    // exiting.
    static constexpr char const name[] = "plugin_shutdown";
};

template <>
struct api_event<2> : api_message<void, std::vector<std::string>> {
    static constexpr char const name[] = "plugin_set_env";
};

template <>
struct api_event<3> : api_message<void> {
    static constexpr char const name[] = "plugin_load_finished";
};

// Has a number as its result, so unlike event 3 it is answered and the sender can wait for it.
template <>
struct api_event<4> : api_message<int32_t> {
    static constexpr char const name[] = "plugin_on_api_ready";
};

// Answered by each runner separately: broadcast_per_runner keeps one list per runner, and its type
// must agree with the result given here.
template <>
struct api_event<5> : api_message<std::vector<profile_data_t>> {
    static constexpr char const name[] = "plugin_get_profiling_data";
};

template <>
struct api_event<6> : api_message<int32_t, std::string> {
    static constexpr char const name[] = "plugin_exec_string";
};

// Events 7 to 32 all have this signature, one id in and one number back. The compiler cannot catch
// a wrong event number among them.
template <>
struct api_event<7> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_modified";
};

template <>
struct api_event<8> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_selection_modified";
};

template <>
struct api_event<9> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_load";
};

template <>
struct api_event<10> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_revert";
};

template <>
struct api_event<11> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_reload";
};

// Being answered, this event lets the editor hold the save until the runner is done.
template <>
struct api_event<12> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_pre_save";
};

template <>
struct api_event<13> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_post_save";
};

template <>
struct api_event<14> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_activated";
};

template <>
struct api_event<15> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_deactivated";
};

template <>
struct api_event<16> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_pre_close";
};

template <>
struct api_event<17> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_close";
};

template <>
struct api_event<18> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_deregister";
};

template <>
struct api_event<19> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_new";
};

template <>
struct api_event<20> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_clone";
};

template <>
struct api_event<21> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_pre_move";
};

template <>
struct api_event<22> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_post_move";
};

// Here the id changes its kind but not its type: events 23 to 25 are about buffers, while 26 to 32
// are about windows.
template <>
struct api_event<23> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_new_buffer";
};

template <>
struct api_event<24> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_associate_buffer";
};

template <>
struct api_event<25> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_close_buffer";
};

template <>
struct api_event<26> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_new_project";
};

template <>
struct api_event<27> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_load_project";
};

template <>
struct api_event<28> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_pre_save_project";
};

template <>
struct api_event<29> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_post_save_project";
};

template <>
struct api_event<30> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_pre_close_project";
};

template <>
struct api_event<31> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_new_window";
};

template <>
struct api_event<32> : api_message<int32_t, uint32_t> {
    static constexpr char const name[] = "plugin_on_pre_close_window";
};

// The pair has the shape of rewritten_command: a name and arguments to run instead. An empty name
// leaves the command as it was.
template <>
struct api_event<33> : api_message<std::pair<std::string, value>, uint32_t, std::string, value> {
    static constexpr char const name[] = "plugin_on_text_command";
};

// The window form of event 33, with the same rule for an empty name.
template <>
struct api_event<34> : api_message<std::pair<std::string, value>, uint32_t, std::string, value> {
    static constexpr char const name[] = "plugin_on_window_command";
};

// The command has already run, so there is nothing left to replace and the result is only a
// number.
template <>
struct api_event<35> : api_message<int32_t, uint32_t, std::string, value> {
    static constexpr char const name[] = "plugin_on_post_text_command";
};

template <>
struct api_event<36> : api_message<int32_t, uint32_t, std::string, value> {
    static constexpr char const name[] = "plugin_on_post_window_command";
};

template <>
struct api_event<37> : api_message<bool, uint32_t, std::string, int32_t, value, bool> {
    static constexpr char const name[] = "plugin_on_query_context";
};

// The number in the reply cannot hold entries; they arrive with request 197. That is why the
// handler's callback runs later and not during the call.
template <>
struct api_event<38> : api_message<int32_t, uint32_t, uint32_t, std::string, std::vector<int64_t>> {
    static constexpr char const name[] = "plugin_on_query_completions";
};

// The point and the zone follow the view id, as in plugin_handler::on_hover: a zone of 2 is the
// gutter.
template <>
struct api_event<39> : api_message<int32_t, uint32_t, int64_t, int32_t> {
    static constexpr char const name[] = "plugin_on_hover";
};

// Has no reply, so the editor does not wait for the load. The count in request 282 tells how many
// of these loads the runner has finished.
template <>
struct api_event<40> : api_message<void, std::string> {
    static constexpr char const name[] = "plugin_reload_plugin";
};

// Takes the same string as event 40 but is answered, so the editor can wait for it.
template <>
struct api_event<41> : api_message<int32_t, std::string> {
    static constexpr char const name[] = "plugin_reload_plugin_blocking";
};

template <>
struct api_event<42> : api_message<int32_t, std::string> {
    static constexpr char const name[] = "plugin_unload_plugin";
};

// Sent without a reply; the runner's runner_flag_compressed_packages records that the list went
// out.
template <>
struct api_event<43> : api_message<void, std::vector<std::string>> {
    static constexpr char const name[] = "plugin_update_compressed_packages";
};

// Does not return the commands: with a void result they come back as request 280, at a time the
// runner chooses.
template <>
struct api_event<44> : api_message<void> {
    static constexpr char const name[] = "plugin_create_application_commands";
};

// Sent through broadcast_command_event, which expects exactly the runner_commands type. A change
// to this result must be made there as well.
template <>
struct api_event<45> : api_message<std::vector<std::pair<object_id, std::string>>, uint32_t> {
    static constexpr char const name[] = "plugin_create_window_commands";
};

// The same types as event 45, with a view's id instead of a window's.
template <>
struct api_event<46> : api_message<std::vector<std::pair<object_id, std::string>>, uint32_t> {
    static constexpr char const name[] = "plugin_create_text_commands";
};

// Giving up a reference has no reply, so the editor never waits for it.
template <>
struct api_event<47> : api_message<void, object_id> {
    static constexpr char const name[] = "plugin_object_dec_ref";
};

template <>
struct api_event<48> : api_message<std::string, object_id, value> {
    static constexpr char const name[] = "plugin_object_description";
};

template <>
struct api_event<49> : api_message<std::string, object_id> {
    static constexpr char const name[] = "plugin_object_input_description";
};

// The int32_t between the object and the arguments has the type that requests 83 and 84 take after
// the view id.
template <>
struct api_event<50> : api_message<int32_t, object_id, int32_t, value> {
    static constexpr char const name[] = "plugin_object_run";
};

// Events 51, 52 and 53 put different questions with the same types, so only the number separates
// them.
template <>
struct api_event<51> : api_message<bool, object_id, value> {
    static constexpr char const name[] = "plugin_object_is_enabled";
};

template <>
struct api_event<52> : api_message<bool, object_id, value> {
    static constexpr char const name[] = "plugin_object_is_visible";
};

template <>
struct api_event<53> : api_message<bool, object_id, value> {
    static constexpr char const name[] = "plugin_object_is_checked";
};

// Answers with an object id and a text, the pair type used for commands elsewhere.
template <>
struct api_event<54> : api_message<std::pair<object_id, std::string>, object_id, value> {
    static constexpr char const name[] = "plugin_object_create_input_handler";
};

// The inner list pairs each overlay_item with its value, and a further value stands beside the
// whole list.
template <>
struct api_event<55> : api_message<std::pair<std::vector<std::pair<overlay_item, value>>, value>, object_id, value> {
    static constexpr char const name[] = "plugin_object_setup";
};

template <>
struct api_event<56> : api_message<std::pair<std::string, int32_t>, object_id, value> {
    static constexpr char const name[] = "plugin_object_preview";
};

// Two values of one type follow the object id, here and in event 59, so keep their order the same
// in both.
template <>
struct api_event<57> : api_message<bool, object_id, value, value> {
    static constexpr char const name[] = "plugin_object_validate";
};

template <>
struct api_event<58> : api_message<int32_t, object_id> {
    static constexpr char const name[] = "plugin_object_cancel";
};

template <>
struct api_event<59> : api_message<int32_t, object_id, value, value> {
    static constexpr char const name[] = "plugin_object_confirm";
};

template <>
struct api_event<60> : api_message<std::string, object_id, value, std::string> {
    static constexpr char const name[] = "plugin_object_description_for_text";
};

// The changes travel as one list, so several edits can be reported in a single event. The object
// id is the one registered with request 203.
template <>
struct api_event<61> : api_message<int32_t, object_id, std::vector<text_change>> {
    static constexpr char const name[] = "plugin_object_on_text_changed";
};

template <>
struct api_event<62> : api_message<int32_t, object_id> {
    static constexpr char const name[] = "plugin_object_on_revert";
};

template <>
struct api_event<63> : api_message<int32_t, object_id> {
    static constexpr char const name[] = "plugin_object_on_reload";
};

// Events 64 to 71 call an object with a payload. Each payload type needs its own number, because
// an event's argument types are fixed.
template <>
struct api_event<64> : api_message<int32_t, object_id> {
    static constexpr char const name[] = "plugin_call_void";
};

// An absent text and an empty one stay distinct, which the plain string of event 67 cannot
// express.
template <>
struct api_event<65> : api_message<int32_t, object_id, std::optional<std::string>> {
    static constexpr char const name[] = "plugin_call_optional_string";
};

// Three states are possible: no list, an empty list and a list with texts.
template <>
struct api_event<66> : api_message<int32_t, object_id, std::optional<std::vector<std::string>>> {
    static constexpr char const name[] = "plugin_call_optional_string_vector";
};

template <>
struct api_event<67> : api_message<int32_t, object_id, std::string> {
    static constexpr char const name[] = "plugin_call_string";
};

template <>
struct api_event<68> : api_message<int32_t, object_id, bool> {
    static constexpr char const name[] = "plugin_call_bool";
};

template <>
struct api_event<69> : api_message<int32_t, object_id, int32_t> {
    static constexpr char const name[] = "plugin_call_int";
};

template <>
struct api_event<70> : api_message<int32_t, object_id, value> {
    static constexpr char const name[] = "plugin_call_value";
};

// The only one of these calls with two payloads, the number before the value.
template <>
struct api_event<71> : api_message<int32_t, object_id, int32_t, value> {
    static constexpr char const name[] = "plugin_call_int_value";
};

}  // namespace plugin_api
