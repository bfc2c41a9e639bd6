#pragma once
// The syntax authors' tools plug-ins call: running a syntax test file,
// timing a syntax over a file, and listing the regexes the own engine
// cannot compile. Main thread only; without the text services they answer
// their fallbacks.

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The assertion count and the failures; 1 and path + ": unable to read
// file" when the resource cannot be read.
std::pair<int32_t, std::vector<std::string>> api_run_syntax_test(std::string const& path);
// Seconds a whole load of the file under the syntax takes, on this thread.
double api_profile_syntax_definition(std::string const& file_path, std::string const& syntax_path);
using pattern_incompatibility = std::tuple<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>, std::string>;
// Empty, with the error shown to the user, when the syntax cannot be read.
std::vector<pattern_incompatibility> api_incompatible_syntax_patterns(std::string const& syntax_path);
