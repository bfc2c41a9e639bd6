/*
 * Loads a crawl job into the symbol index and then into the word index, each under its own lock.
 * Reading a file's stored record gives both its symbols and its syntax hash; the hashes wait, in
 * the order of the job's files, for the word phase. Incremental symbol updates and the word phase
 * give up their lock between batches, while a collation has no such gaps.
 */
#include "index/builder/index_build.h"

#include <chrono>
#include <mutex>
#include <sstream>

#include "core/string_buffer.h"
#include "index/crawl_storage.h"

namespace {

std::mutex& builders_mutex() {
    static std::mutex builders;
    return builders;
}

// Lookups get the symbol index between batches of this much work.
constexpr uint64_t symbol_batch = 1000;
constexpr uint64_t word_batch = 10000;

}  // namespace

index_build_report run_index_build(crawl_storage& storage, symbol_index& symbols, word_index& words,
                                   index_build_job const& job) {
    // Taken before the clock starts, so the reported seconds leave out the wait for another
    // builder.
    std::lock_guard<std::mutex> one_builder(builders_mutex());
    auto const started = std::chrono::steady_clock::now();
    std::vector<uint32_t> syntax_hashes(job.files.size(), 0);
    string_buffer value;
    std::vector<index_symbol_record> records;
    {
        auto held = symbols.lock();
        if (job.full_rebuild) {
            // Collating mode must enclose the whole run of adds: on before begin_collation, off
            // after the last file and before the lock goes.
            symbols.set_collating(true);
            symbols.begin_collation(job.stamp);
            symbol_index::scratch_set scratch;
            for (std::size_t i = 0; i < job.files.size(); ++i) {
                records.clear();
                read_file_record(storage, job.files[i].path, &value, &syntax_hashes[i], &records);
                symbols.add_file_collating(job.files[i].file_id, records, &scratch);
            }
            symbols.set_collating(false);
        } else {
            symbols.set_stamp(job.stamp);
            uint64_t work = 0;
            // Called only between whole files, since lookups may run as soon as the lock is free.
            auto yield = [&] {
                held.unlock();
                held.lock();
                work = 0;
            };
            for (uint32_t id : job.removed) {
                if (work >= symbol_batch) yield();
                symbols.remove_file(id);
                ++work;
            }
            for (std::size_t i = 0; i < job.files.size(); ++i) {
                records.clear();
                read_file_record(storage, job.files[i].path, &value, &syntax_hashes[i], &records);
                symbols.replace_file(job.files[i].file_id, records);
                // Work left over from the removals counts here too: 600 removals and then a file
                // of 401 symbols reach 1001 and yield.
                work += records.size();
                if (work >= symbol_batch + 1) yield();
            }
        }
    }
    // Goto symbol in project opens from it: made here, not on the main thread.
    symbols.refresh_listing();
    {
        auto held = words.keys_lock();
        uint64_t work = 0;
        // Each call stands for one file about to be handled. The test comes before the count, so
        // 10000 files pass under one hold and the next call lets others in first.
        auto step = [&] {
            if (work >= word_batch) {
                held.unlock();
                held.lock();
                work = 0;
            }
            ++work;
        };
        if (job.full_rebuild) {
            // Resetting drops everything, so the removed ids need no clearing of their own.
            words.reset();
        } else {
            for (uint32_t id : job.removed) {
                step();
                words.clear_file(id);
            }
        }
        for (std::size_t i = 0; i < job.files.size(); ++i) {
            step();
            words.set_file_syntax_hash(job.files[i].file_id, syntax_hashes[i]);
        }
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Locked again for the counts below, because the symbol lock was released before the word
    // phase. The time is already taken, so this wait is not in it.
    auto held = symbols.lock();
    std::ostringstream done, size;
    done << "index \"" << job.index_name << "\" " << (job.full_rebuild ? "collated" : "updated") << " in "
         << seconds << "s";
    if (job.full_rebuild) {
        done << " from " << symbols.file_count() << " files";
    } else {
        done << " with " << job.files.size() << " new and " << job.removed.size() << " removed files";
    }
    size << "index \"" << job.index_name << "\" is using " << symbols.memory_bytes() << " bytes for "
         << symbols.symbol_count() << " symbols across " << symbols.location_count() << " locations";
    return {done.str(), size.str()};
}
