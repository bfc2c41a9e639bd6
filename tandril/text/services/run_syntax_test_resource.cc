/*
 * Reads the test file through the resource loader into a local buffer and passes the bytes on to
 * run_syntax_test, turning a failed read into a result with one message.
 */
#include "tandril/text/services/run_syntax_test_resource.h"

#include <string>

#include "core/resource_loader.h"
#include "core/string_buffer.h"

namespace {

constexpr unsigned long largest_test_file = 0x40000000;

}  // namespace

syntax_test_result run_syntax_test_resource(resource_loader& resources, std::string_view path,
                                            MetaInfoStore& meta_info, SyntaxLoader& syntaxes,
                                            ColorSchemeStore* color_schemes, SymbolSettings& symbol_settings) {
    string_buffer bytes;
    if (!resources.read_resource(substring(path.data(), path.data() + path.size()), &bytes, largest_test_file,
                                 nullptr))
        return {1, {std::string(path) + ": unable to read file"}};
    // The view points into `bytes`, which lives until the call has returned.
    return run_syntax_test(path, std::string_view(bytes.data, bytes.length), meta_info, syntaxes, color_schemes,
                           symbol_settings);
}
