/*
 * Turns the bytes of a version file into a version, or into a log line that says why there is
 * none. Missing content returns early with version at its initial 0; otherwise the trimmed text
 * goes to parse_python_version, and an invalid result adds the message.
 */
#include "plugin/host/python_version_file.h"

#include "core/escape_for_display.h"
#include "core/string_buffer.h"
#include "plugin/python_version.h"

namespace {

// Files up to this size have their content quoted in the message.
constexpr size_t quoted_content_limit = 31;

bool is_trailing_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

python_version_reading read_python_version(std::string const& package, substring path, char const* content,
                                           size_t size) {
    python_version_reading reading;
    std::string const start = "ignoring plugins in package " + package + ", version file " +
                              std::string(path.begin, path.end) + " ";
    if (!content || size == 0) {
        reading.message = start + "is empty or could not be read";
        return reading;
    }
    // Only the end moves: "3.8\n" is parsed as "3.8". Content that is all white space reaches the
    // parser as an empty range.
    char const* end = content + size;
    while (end > content && is_trailing_space(end[-1])) --end;
    reading.version = parse_python_version(substring(content, end));
    if (reading.version != python_invalid) return reading;
    reading.message = start + "contains an invalid version";
    // The size before trimming counts, and the untrimmed bytes are quoted: 31 bytes are shown, 32
    // are not.
    if (size <= quoted_content_limit) {
        string_buffer escaped;
        escape_for_display(content, size, &escaped);
        reading.message += ": \"" + std::string(escaped.data, escaped.length) + "\"";
    }
    return reading;
}
