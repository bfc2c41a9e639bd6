#pragma once
// file_indexer: what an indexing worker does with one requested path. It
// loads the file into a buffer of its own with the syntax its name chooses
// (or its first line, for plain text), extracts the indexed definitions and
// references and the word table, and writes one complete reply. Files it
// cannot examine, empty files, files over 4 MiB and files whose syntax is
// not indexed (plain text, JSON, YAML, or a syntax that failed to compile)
// are answered with no symbols and an empty word table.
//
// One thread: the one that owns the text services it is given.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/binary_stream.h"
#include "core/ref_counted.h"
#include "core/substring.h"

class MetaInfoStore;
class SymbolSettings;
class SyntaxCatalogue;
class SyntaxHandle;
class SyntaxLoader;

inline constexpr uint64_t max_indexed_file_size = 4194304;

// Plain text, JSON and YAML.
bool is_unindexed_syntax(substring syntax_path);

class file_indexer {
public:
    // None is owned; all outlive the indexer.
    file_indexer(SyntaxCatalogue* catalogue, SyntaxLoader* syntaxes, MetaInfoStore* meta_info);
    ~file_indexer();
    file_indexer(file_indexer const&) = delete;
    file_indexer& operator=(file_indexer const&) = delete;

    void index_file(char const* path, binary_output_stream& reply);

    // The handle for the path, compiled now when it was not yet.
    SP<SyntaxHandle> get_loaded_syntax(substring syntax_path);
    // Unindexed by its path, or standing in for a syntax that did not load.
    bool skips_indexing(SyntaxHandle& handle);

private:
    SymbolSettings& symbol_settings_for(std::string const& syntax_path);

    SyntaxCatalogue* const catalogue;
    SyntaxLoader* const syntaxes;
    MetaInfoStore* const meta_info;
    // The settings cache their answers by scope id, which every syntax
    // numbers anew: one set per syntax.
    std::map<std::string, std::unique_ptr<SymbolSettings>> symbol_settings;
};
