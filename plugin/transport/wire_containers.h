#pragma once
// The wire form of the generic containers that plug-in messages carry:
//   vector<T>          u32 count, then the elements
//   optional<T>        u8 1 and the T, or u8 0 alone (any other flag: empty)
//   pair<A, B>         the A, then the B
//   tuple<A, B, C>     the elements in order (the protocol's triples)
//   map<string, V>     u32 count, then key and value in ascending key order
//
// Counts come from a peer. A reader never makes more elements than the
// remaining bytes could hold (min_wire_size of the element each): a larger
// count is clamped and fails the stream, so a damaged message is refused
// instead of allocating gigabytes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/binary_stream.h"
#include "core/value_binary.h"

// The fewest bytes any value of T takes on the wire. Records give theirs as
// a static member min_wire_size.
template <typename T>
inline constexpr unsigned long min_wire_size = [] {
    if constexpr (std::is_arithmetic_v<T>) return sizeof(T);
    else return T::min_wire_size;
}();
template <>
inline constexpr unsigned long min_wire_size<std::string> = 4;
template <>
inline constexpr unsigned long min_wire_size<substring> = 4;
template <>
inline constexpr unsigned long min_wire_size<value> = 1;
template <typename T, typename Allocator>
inline constexpr unsigned long min_wire_size<std::vector<T, Allocator>> = 4;
template <typename T>
inline constexpr unsigned long min_wire_size<std::optional<T>> = 1;
template <typename K, typename V>
inline constexpr unsigned long min_wire_size<std::map<K, V>> = 4;
template <typename A, typename B>
inline constexpr unsigned long min_wire_size<std::pair<A, B>> = min_wire_size<A> + min_wire_size<B>;
template <typename... T>
inline constexpr unsigned long min_wire_size<std::tuple<T...>> = (0UL + ... + min_wire_size<T>);

// The element count a reader may make: the count read, or as many as the
// remaining bytes hold, setting *clamped when that is fewer. The caller
// fails the stream once it has read those elements.
inline uint32_t read_wire_count(binary_input_stream& in, unsigned long element_size, bool* clamped) {
    uint32_t const count = read_primitive<uint32_t>(in);
    unsigned long const fits = in.remaining() / element_size;
    *clamped = count > fits;
    return *clamped ? static_cast<uint32_t>(fits) : count;
}

template <typename T, typename Allocator>
binary_output_stream& operator<<(binary_output_stream& out, std::vector<T, Allocator> const& items) {
    out << static_cast<uint32_t>(items.size());
    for (T const& item : items) out << item;
    return out;
}

template <typename T, typename Allocator>
binary_input_stream& operator>>(binary_input_stream& in, std::vector<T, Allocator>& items) {
    items.clear();
    bool clamped = false;
    uint32_t const count = read_wire_count(in, min_wire_size<T>, &clamped);
    items.resize(count);
    for (T& item : items) in >> item;
    if (clamped) in.fail();
    return in;
}

template <typename T>
binary_output_stream& operator<<(binary_output_stream& out, std::optional<T> const& item) {
    if (!item) return out << static_cast<unsigned char>(0);
    out << static_cast<unsigned char>(1);
    return out << *item;
}

template <typename T>
binary_input_stream& operator>>(binary_input_stream& in, std::optional<T>& item) {
    item.reset();
    if (read_primitive<unsigned char>(in) != 1) return in;
    in >> item.emplace();
    return in;
}

template <typename A, typename B>
binary_output_stream& operator<<(binary_output_stream& out, std::pair<A, B> const& p) {
    return out << p.first << p.second;
}

template <typename A, typename B>
binary_input_stream& operator>>(binary_input_stream& in, std::pair<A, B>& p) {
    return in >> p.first >> p.second;
}

template <typename... T>
binary_output_stream& operator<<(binary_output_stream& out, std::tuple<T...> const& t) {
    std::apply([&](T const&... item) { ((out << item), ...); }, t);
    return out;
}

template <typename... T>
binary_input_stream& operator>>(binary_input_stream& in, std::tuple<T...>& t) {
    std::apply([&](T&... item) { ((in >> item), ...); }, t);
    return in;
}

// std::map keeps its keys in byte order, the order the wire wants.
template <typename V>
binary_output_stream& operator<<(binary_output_stream& out, std::map<std::string, V> const& entries) {
    out << static_cast<uint32_t>(entries.size());
    for (auto const& [key, item] : entries) out << key << item;
    return out;
}

// A key that comes twice keeps its first value.
template <typename V>
binary_input_stream& operator>>(binary_input_stream& in, std::map<std::string, V>& entries) {
    entries.clear();
    bool clamped = false;
    uint32_t const count = read_wire_count(in, min_wire_size<std::string> + min_wire_size<V>, &clamped);
    for (uint32_t i = 0; i < count; ++i) {
        std::string key;
        V item{};
        in >> key >> item;
        entries.emplace(std::move(key), std::move(item));
    }
    if (clamped) in.fail();
    return in;
}
