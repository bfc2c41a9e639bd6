#pragma once
// file_id_table: small dense ids for the files of a window's project
// folders, so the indexes name files by id instead of by path.
//
// Every registration takes the next sequence number. An index records the
// counter when its crawl starts (its stamp) and resolves an id only to a
// registration not newer than that stamp, so an id freed and given to
// another file never resolves to the wrong file in an index built before.
//
// Changed and read on the main thread only; the holders share it by count.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/ref_counted.h"

struct catalogue_file;

class file_id_table : public ref_counted {
public:
    // Never resolves, whatever the stamp.
    static constexpr uint64_t free_sequence = ~0ull;
    // What find answers for a file that is not registered.
    static constexpr uint32_t no_id = ~0u;

    struct registration {
        catalogue_file const* file = nullptr;
        int32_t folder = 0;  // in the window's folder list
    };

    uint32_t add(catalogue_file const* file, int32_t folder);
    // False when the file was not registered.
    bool remove(catalogue_file const* file, uint32_t* id);
    uint32_t find(catalogue_file const* file) const;
    // Nothing for an id past the slots, a free slot, or one registered after
    // the stamp.
    std::optional<registration> get(uint32_t id, uint64_t stamp) const;

    uint64_t counter() const { return latest; }
    uint32_t live() const { return registered; }
    uint32_t slot_count() const { return static_cast<uint32_t>(slots.size()); }

    // Free list, index and live count agree with the slots; aborts otherwise.
    void check_invariants() const;

private:
    struct slot {
        catalogue_file const* file = nullptr;
        uint64_t sequence = free_sequence;
        int32_t folder = 0;
        uint32_t next_free = no_id;  // while the slot is free
    };

    std::vector<slot> slots;
    int32_t free_head = -1;
    std::unordered_map<catalogue_file const*, uint32_t> ids;
    uint64_t latest = 0;
    uint32_t registered = 0;
};
