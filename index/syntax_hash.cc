/*
 * Reduces syntax names and the loaded syntax state to integers for comparison.
 */
#include "index/syntax_hash.h"

#include "tandril/text/syntax/meta_info_store.h"
#include "tandril/text/syntax/syntax_catalogue.h"

uint32_t syntax_hash(substring text) { return text.empty() ? 0 : static_cast<uint32_t>(hash_value(text)); }

uint64_t make_syntax_stamp(uint64_t catalogue_value, uint64_t meta_info_value) {
    // The fixed low byte keeps a stamp from being 0; the inputs' own low bytes are dropped.
    return ((catalogue_value ^ meta_info_value) & ~uint64_t(0xff)) | 7;
}

uint64_t current_syntax_stamp(SyntaxCatalogue const& catalogue, MetaInfoStore const& meta_info) {
    return make_syntax_stamp(catalogue.change_value.current(), meta_info.current());
}
