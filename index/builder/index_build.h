#pragma once
// The index builder's work for one finished crawl job: the job's stored
// records loaded into the window's symbol index (collated whole after a
// full crawl, file by file after an incremental one) and its files' syntax
// hashes into the word index, then two lines on how big the index is.
//
// Runs on the "index_builder" thread; one process-wide mutex lets the
// builders of all windows run one after another.

#include <cstdint>
#include <string>
#include <vector>

#include "index/crawler.h"
#include "index/symbols/symbol_index.h"
#include "index/words/word_index.h"

struct index_build_job {
    bool full_rebuild = false;
    uint64_t stamp = 0;              // the file id table's counter when the job started
    std::string index_name;          // the first folder's name, "..." after it for several
    std::vector<crawl_file> files;   // paths in the crawler's arena
    std::vector<uint32_t> removed;   // ids removed since the job before
};

// The two report lines.
struct index_build_report {
    std::string done;
    std::string size;
};

index_build_report run_index_build(crawl_storage& storage, symbol_index& symbols, word_index& words,
                                   index_build_job const& job);
