// Decodes arbitrary bytes as plug-in messages: the first byte picks the
// requests or the events, the next two an id, and the rest is read as that
// message's arguments, as its result, and as a whole incoming call. Whatever
// decodes must encode into bytes that decode to the same encoding again; a
// call that does not decode must be refused without a crash or a large
// allocation.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "plugin/transport/api_catalogue.h"
#include "plugin/transport/decode_message.h"

namespace {

using namespace plugin_api;

void check(bool condition) {
    if (!condition) std::abort();
}

template <typename T>
std::string encode(T const& v) {
    binary_output_stream out;
    out << v;
    return std::string(out.begin, out.end);
}

template <typename T>
void check_canonical(uint8_t const* data, size_t size) {
    if constexpr (!std::is_void_v<T>) {
        binary_input_stream in(data, data + size);
        T first{};
        in >> first;
        if (!in.ok()) {
            check(in.cur == in.end);
            return;
        }
        std::string const bytes = encode(first);
        binary_input_stream again(bytes.data(), bytes.data() + bytes.size());
        T second{};
        again >> second;
        check(again.ok() && again.cur == again.end);
        check(encode(second) == bytes);
    }
}

template <typename R, typename Tuple>
struct call_decoder;

template <typename R, typename... A>
struct call_decoder<R, std::tuple<A...>> {
    static void run(uint32_t id, uint8_t const* data, size_t size) {
        binary_input_stream in(data, data + size);
        decode_message<R, A...>(0, id, [](A const&...) -> R { return R(); }, in);
    }
};

using message_check = void (*)(uint8_t const*, size_t);

template <template <uint32_t> class Message, uint32_t Id>
void check_message(uint8_t const* data, size_t size) {
    using message = Message<Id>;
    check_canonical<typename message::arguments>(data, size);
    check_canonical<typename message::result>(data, size);
    call_decoder<typename message::result, typename message::arguments>::run(Id, data, size);
}

template <template <uint32_t> class Message, uint32_t... Index>
constexpr std::array<message_check, sizeof...(Index)> make_checks(std::integer_sequence<uint32_t, Index...>) {
    return {&check_message<Message, Index + 1>...};
}

auto const request_checks = make_checks<api_request>(std::make_integer_sequence<uint32_t, api_request_count>());
auto const event_checks = make_checks<api_event>(std::make_integer_sequence<uint32_t, api_event_count>());

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size < 3) return 0;
    // Replies go nowhere: the bundle has no channels.
    static bool const configured = [] {
        shm_bundle::config(1);
        return shm_bundle::init(0) != nullptr;
    }();
    check(configured);
    unsigned const id = unsigned(data[1]) | unsigned(data[2]) << 8;
    if (data[0] & 1) event_checks[id % event_checks.size()](data + 3, size - 3);
    else request_checks[id % request_checks.size()](data + 3, size - 3);
    return 0;
}
