#include "core/string_buffer.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "core/memory_arena.h"

string_buffer::~string_buffer() {
    if (!is_inline()) std::free(data);
}

void string_buffer::append(void const* p, unsigned long n) {
    if (n == 0) return;
    auto const* bytes = static_cast<char const*>(p);
    // Appending part of our own content must survive the block moving.
    bool own = bytes >= data && bytes < data + capacity;
    unsigned long offset = own ? static_cast<unsigned long>(bytes - data) : 0;
    ensure(length + n + 1);
    if (own) bytes = data + offset;
    std::memmove(data + length, bytes, n);
    length += n;
}

void string_buffer::append(substring s) {
    if (s.end > s.begin) append(s.begin, s.length());
}

string_buffer& string_buffer::operator+=(char c) {
    ensure(length + 1);
    data[length++] = c;
    return *this;
}

string_buffer& string_buffer::operator=(substring s) {
    length = 0;
    append(s);
    return *this;
}

void string_buffer::append_strings(substring const* pieces, unsigned long count) {
    unsigned long total = 0;
    for (unsigned long i = 0; i < count; ++i) {
        if (pieces[i].end > pieces[i].begin) total += pieces[i].length();
    }
    if (total == 0) return;
    ensure(length + total + 1);
    for (unsigned long i = 0; i < count; ++i) {
        if (pieces[i].end <= pieces[i].begin) continue;
        std::memcpy(data + length, pieces[i].begin, pieces[i].length());
        length += pieces[i].length();
    }
}

void string_buffer::append_lower(substring s) {
    if (s.end <= s.begin) return;
    ensure(length + s.length() + 1);
    char* out = data + length;
    for (char const* p = s.begin; p != s.end; ++p) *out++ = *p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p;
    length += s.length();
}

void string_buffer::add_terminator() {
    ensure(length + 1);
    data[length] = '\0';
}

char const* string_buffer::c_str() {
    add_terminator();
    return data;
}

std::string string_buffer::str() const { return std::string(data, length); }

void string_buffer::copy_to(std::string* out) const { out->assign(data, length); }

substring string_buffer::copy_to(memory_arena* arena) const { return dupstr(substring(data, data + length), arena); }

void string_buffer::reserve_impl(unsigned long n) {
    unsigned long target = capacity;
    while (target < n) {
        if (target > ~0UL / 2) {
            target = n;
            break;
        }
        target *= 2;
    }
    reserve_exact(target);
}

void string_buffer::reserve_exact(unsigned long n) {
    if (n <= capacity) return;
    char* block;
    if (is_inline()) {
        block = static_cast<char*>(std::malloc(n));
        if (!block) std::abort();
        std::memcpy(block, data, length);
    } else {
        block = static_cast<char*>(std::realloc(data, n));
        if (!block) std::abort();
    }
    data = block;
    capacity = get_allocated_size(n, block);
}

void string_buffer::resize(unsigned long n) {
    if (capacity < n) reserve_exact(n);
    length = n;
}

void string_buffer::clear_and_release() {
    if (!is_inline()) std::free(data);
    data = inline_storage;
    capacity = inline_capacity;
    length = 0;
}

char* string_buffer::detach_and_clear() {
    char* block = data;
    if (is_inline()) {
        block = static_cast<char*>(std::malloc(length));
        if (!block && length != 0) std::abort();
        if (length != 0) std::memcpy(block, data, length);
    }
    data = inline_storage;
    capacity = inline_capacity;
    length = 0;
    return block;
}

std::ostream& operator<<(std::ostream& out, string_buffer const& buffer) {
    return out.write(buffer.data, static_cast<std::streamsize>(buffer.length));
}

substring concat(string_buffer* out, substring a, substring b) {
    substring pieces[] = {a, b};
    out->length = 0;
    out->append_strings(pieces, 2);
    return substring(out->data, out->data + out->length);
}

substring concat(string_buffer* out, substring a, substring b, substring c) {
    substring pieces[] = {a, b, c};
    out->length = 0;
    out->append_strings(pieces, 3);
    return substring(out->data, out->data + out->length);
}

substring concat(string_buffer* out, substring a, substring b, substring c, substring d) {
    substring pieces[] = {a, b, c, d};
    out->length = 0;
    out->append_strings(pieces, 4);
    return substring(out->data, out->data + out->length);
}
