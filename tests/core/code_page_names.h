#pragma once
// Every code page with the name iconv knows it by, for tests that compare
// our tables with iconv's.

#include <ostream>
#include <string>

#include "core/text_encoding.h"

struct page_case {
    text_encoding code;
    char const* iconv_name;
};

inline void PrintTo(page_case const& page, std::ostream* out) { *out << page.iconv_name; }

inline constexpr page_case pages[] = {
    {1, "ISO-8859-1"},   {2, "ISO-8859-2"},   {3, "ISO-8859-3"},   {4, "ISO-8859-4"},
    {5, "ISO-8859-5"},   {6, "ISO-8859-6"},   {7, "ISO-8859-7"},   {8, "ISO-8859-8"},
    {9, "ISO-8859-9"},   {10, "ISO-8859-10"}, {11, "ISO-8859-13"}, {12, "ISO-8859-14"},
    {13, "ISO-8859-15"}, {14, "ISO-8859-16"}, {15, "KOI8-R"},      {16, "KOI8-U"},
    {17, "MAC-CENTRALEUROPE"}, {18, "MACINTOSH"}, {19, "CP437"},   {20, "CP862"},
    {21, "CP865"},       {22, "CP866"},       {23, "CP1250"},      {24, "CP1251"},
    {25, "CP1252"},      {26, "CP1253"},      {27, "CP1254"},      {28, "CP1255"},
    {29, "CP1256"},      {30, "CP1257"},      {31, "CP1258"},
};

// A test name for the page: iconv's name with '-' as '_'.
inline std::string page_test_name(page_case const& page) {
    std::string name = page.iconv_name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}
