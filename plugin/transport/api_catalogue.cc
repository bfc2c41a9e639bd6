/*
 * Builds two constant tables from the catalogue's specializations at compile time, so a number
 * known only at run time can be looked up. The public functions read them by index.
 */
#include "plugin/transport/api_catalogue.h"

#include <array>
#include <type_traits>

namespace plugin_api {

namespace {

struct entry {
    char const* name = nullptr;
    bool has_result = false;
};

// Index runs from 0, so each is raised by one: 282 requests make 283 slots, with ids 1 to 282 at
// their own index.
template <template <uint32_t> class Message, uint32_t... Index>
constexpr std::array<entry, sizeof...(Index) + 1> make_table(std::integer_sequence<uint32_t, Index...>) {
    // Slot 0 stays empty: id 0 marks a reply.
    return {entry{}, entry{Message<Index + 1>::name, !std::is_void_v<typename Message<Index + 1>::result>}...};
}

constexpr auto requests = make_table<api_request>(std::make_integer_sequence<uint32_t, api_request_count>());
constexpr auto events = make_table<api_event>(std::make_integer_sequence<uint32_t, api_event_count>());

template <typename Table>
entry find(Table const& table, uint32_t id) {
    // For requests, 283 yields the empty entry: null name, no result.
    return id < table.size() ? table[id] : entry{};
}

}  // namespace

char const* api_request_name(uint32_t id) { return find(requests, id).name; }
char const* api_event_name(uint32_t id) { return find(events, id).name; }
bool api_request_has_result(uint32_t id) { return find(requests, id).has_result; }
bool api_event_has_result(uint32_t id) { return find(events, id).has_result; }

}  // namespace plugin_api
