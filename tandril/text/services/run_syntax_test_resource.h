#pragma once
// The plug-in request's form of run_syntax_test: the file is a resource
// path ("Packages/...") read through the resource loader.

#include <string_view>

#include "tandril/text/services/run_syntax_test.h"

class resource_loader;

// A file that cannot be read gives count 1 and path + ": unable to read
// file".
syntax_test_result run_syntax_test_resource(resource_loader& resources, std::string_view path,
                                            MetaInfoStore& meta_info, SyntaxLoader& syntaxes,
                                            ColorSchemeStore* color_schemes, SymbolSettings& symbol_settings);
