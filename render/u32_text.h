#pragma once
// UTF-32 text: conversions to and from UTF-8 and the C-string style
// functions on NUL-terminated UTF-32 text.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "core/substring.h"
#include "core/u32substring.h"

class memory_arena;
class string_buffer;
class value;

std::string to_utf8(u32substring text);
std::string to_utf8(std::u32string const& text);
std::string to_utf8(char32_t const* zero_terminated);
std::u32string to_u32string(substring text);
std::u32string to_u32string(char const* zero_terminated);
std::u32string to_u32string(std::string const& text);
void append_utf8(char32_t const* begin, char32_t const* end, string_buffer& out);
void append_u32(char const* begin, char const* end, std::u32string& out);
std::u32string to_lower(char32_t const* begin, char32_t const* end);

// A string value is converted and stored; any other leaves *out alone.
bool from_value(value const& v, std::u32string* out);
value to_value(std::u32string const& text);
std::ostream& operator<<(std::ostream& out, std::u32string const& text);
unsigned long hash_u32string(std::u32string const& text);

int u32_atoi(char32_t const* begin, char32_t const* end);
double u32_atof(char32_t const* begin, char32_t const* end);
std::u32string int_to_u32string(int v);

unsigned long u32strlen(char32_t const* s);
// malloc'd; aborts when memory is out.
char32_t* u32strdup(char32_t const* s);
// The difference of the first pair that differs (a terminator counts as 0).
long u32strcmp(char32_t const* a, char32_t const* b);
long u32strncmp(char32_t const* a, char32_t const* b, unsigned long n);
long u32strncasecmp(char32_t const* a, char32_t const* b, unsigned long n);
// The terminator itself for c == 0; null when absent.
char32_t const* u32strchr(char32_t const* s, char32_t c);
// An empty needle gives the haystack; null when absent.
char32_t const* u32strstr(char32_t const* haystack, char32_t const* needle);
void u32_assign(std::u32string& target, char32_t const* zero_terminated);
// A "-" for negative values, the digits, then a terminator in the last slot
// it may write: the text is cut to fit, capacity 1 holds the terminator
// alone and capacity 0 writes nothing.
void int_to_u32(int v, char32_t* out, unsigned long capacity);
bool has_lower_form(char32_t cp);
bool is_lower_or_caseless(char32_t cp);
// Copies in the arena, 4-byte aligned; the second with a terminator.
char32_t* dupstr(char32_t const* begin, char32_t const* end, memory_arena& arena);
char32_t* dupstr_terminated(char32_t const* begin, char32_t const* end, memory_arena& arena);
// Leading carriage returns and line feeds skipped, up to the next one.
u32substring first_line(char32_t const* begin, char32_t const* end);
