// Rewrites values the way snippet transforms are meant to, calling
// Boost.Regex directly on narrow strings: the oracle the expansion's
// transforms are compared with. Reads cases of four length-prefixed parts
// (regex, format, options, value), each "<length>\n<bytes>", and writes
// each result the same way. A regex the library refuses gives the value
// unchanged.

#include <boost/regex.hpp>

#include <iostream>
#include <iterator>
#include <string>

namespace {

bool read_part(std::istream& in, std::string* part) {
    size_t length = 0;
    if (!(in >> length) || in.get() != '\n') return false;
    part->assign(length, '\0');
    return length == 0 || static_cast<bool>(in.read(part->data(), static_cast<std::streamsize>(length)));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Snippets write a conditional (?1:then:else); the library wants (?1then:else).
std::string library_format(std::string const& format) {
    std::string out;
    for (size_t i = 0; i < format.size();) {
        size_t digits_end = i + 2;
        if (format.compare(i, 2, "(?") == 0) {
            while (digits_end < format.size() && is_digit(format[digits_end])) ++digits_end;
            if (digits_end > i + 2 && digits_end < format.size() && format[digits_end] == ':') {
                out.append(format, i, digits_end - i);
                i = digits_end + 1;
                continue;
            }
        }
        out += format[i++];
    }
    return out;
}

std::string rewrite(std::string const& regex, std::string const& format, std::string const& options,
                    std::string const& value) {
    auto const has = [&](char option) { return options.find(option) != std::string::npos; };
    try {
        boost::regex expression(regex, has('i') ? boost::regex::perl | boost::regex::icase : boost::regex::perl);
        boost::match_flag_type flags = boost::format_all;
        if (!has('m')) flags |= boost::match_single_line;
        if (!has('g')) flags |= boost::format_first_only;
        return boost::regex_replace(value, expression, library_format(format), flags);
    } catch (std::exception const&) {
        return value;
    }
}

}  // namespace

int main() {
    std::string regex, format, options, value;
    while (read_part(std::cin, &regex) && read_part(std::cin, &format) && read_part(std::cin, &options) &&
           read_part(std::cin, &value)) {
        std::string const rewritten = rewrite(regex, format, options, value);
        std::cout << rewritten.size() << '\n' << rewritten;
    }
    return std::cin.eof() ? 0 : 1;
}
