/*
 * Answers spelling questions from a Hunspell dictionary. Loading checks that both files exist,
 * copies them into memory files, builds Hunspell from their paths and adds the user's words in the
 * dictionary's own character set. The finished object and its encoding are put in place together
 * under the lock; checking and suggesting take the same lock and encode the word before asking.
 * Loading again replaces the pair, even when the new load fails.
 */
#include "tandril/text/syntax/hunspell_checker.h"

#include <hunspell/hunspell.hxx>

#include <cstdlib>

#include "core/file_info.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "core/url_protocol.h"
#include "core/utf_conversions.h"
#include "tandril/text/syntax/dictionary_encoding.h"
#include "tandril/text/syntax/memory_file.h"

namespace {

bool resource_exists(resource_loader* resources, std::string const& path) {
    file_info info;
    return resources && resources->stat_resource(substring(path), &info, nullptr);
}

// The whole resource in a memory file Hunspell can open by path; null when
// it cannot be read.
std::unique_ptr<memory_file> read_into_memory(std::string const& path) {
    std::string const url = "res://" + path;
    char* data = nullptr;
    size_t size = 0;
    if (!read_url_contents(url.c_str(), &data, &size)) {
        CORVANE_LOG_HERE << "Failed to open " << url;
        return nullptr;
    }
    auto file = std::make_unique<memory_file>(substring(data, data + size));
    // The memory file has written the bytes to its own descriptor by now, so the read buffer can
    // go before the outcome is looked at, on success and failure alike.
    std::free(data);
    if (!file->ok()) {
        CORVANE_LOG_HERE << "Failed to open " << url;
        return nullptr;
    }
    return file;
}

}  // namespace

hunspell_checker::hunspell_checker(resource_loader* resources, std::string path,
                                   SP<ignored_word_list> ignored_words,
                                   std::vector<std::u32string> const& added_words)
    : resources(resources), path(std::move(path)), ignored_words(std::move(ignored_words)) {
    load_dictionary(added_words);
}

hunspell_checker::~hunspell_checker() = default;

std::unique_ptr<Hunspell> hunspell_checker::read_dictionary(std::string const& affix_path) const {
    std::unique_ptr<memory_file> affix = read_into_memory(affix_path);
    // The word list is not read once the affix file has failed, so a null here covers a failure of
    // either.
    std::unique_ptr<memory_file> words = affix ? read_into_memory(path) : nullptr;
    if (!words) return nullptr;
    // Hunspell reads both files while it is built; the descriptors close after.
    return std::make_unique<Hunspell>(affix->path().c_str(), words->path().c_str());
}

void hunspell_checker::load_dictionary(std::vector<std::u32string> const& added_words) {
    // Built aside and swapped in, so that words checked meanwhile on other
    // threads wait only for the swap.
    std::unique_ptr<Hunspell> fresh;
    text_encoding encoding = encoding_utf8;
    std::string const affix_path = with_extension(substring(path), "aff");
    // Half a dictionary would mark every word and never be retried.
    if (!resource_exists(resources, path) || !resource_exists(resources, affix_path)) {
        CORVANE_LOG_HERE << "dictionary " << path << " not found";
    } else {
        CORVANE_LOG_HERE << "loading dictionary " << path;
        fresh = read_dictionary(affix_path);
    }
    if (fresh) {
        std::string const charset = fresh->get_dict_encoding();
        encoding = dictionary_encoding_of(substring(charset));
        if (encoding == encoding_undefined) {
            CORVANE_LOG_HERE << "unknown encoding for dictionary " << path << " assuming UTF-8";
            encoding = encoding_utf8;
        }
        std::string encoded;
        for (std::u32string const& word : added_words) {
            if (!encode_dictionary_word(word, encoding, &encoded)) {
                CORVANE_LOG_HERE << "added word \"" << convert_utf32_to_utf8(u32substring(word))
                                 << "\" can't be encoded for dictionary " << path;
                // A word the character set cannot hold is left out; the rest are still added.
                continue;
            }
            fresh->add(encoded);
        }
    }
    std::lock_guard<std::mutex> hold(lock);
    // The old Hunspell is destroyed here with the lock held, so no check can be using it. After a
    // failed load this stores null, and loaded() turns false.
    hunspell = std::move(fresh);
    encoding_ = encoding;
}

bool hunspell_checker::loaded() const {
    std::lock_guard<std::mutex> hold(lock);
    return hunspell != nullptr;
}

text_encoding hunspell_checker::encoding() const {
    std::lock_guard<std::mutex> hold(lock);
    return encoding_;
}

bool hunspell_checker::check_word(u32substring word) const {
    // Ignored words are accepted before the dictionary is looked at, so they pass even when none
    // is loaded, and the list's lock is released before this one is taken.
    if (ignored_words->contains(word)) return true;
    std::lock_guard<std::mutex> hold(lock);
    std::string encoded;
    // The encoding is read under the same lock as the object, so the bytes fit the dictionary that
    // receives them.
    if (!hunspell || !encode_dictionary_word(word, encoding_, &encoded)) return false;
    return hunspell->spell(encoded);
}

void hunspell_checker::suggest(u32substring word, std::vector<std::u32string>* out) const {
    std::lock_guard<std::mutex> hold(lock);
    std::string encoded;
    if (!hunspell || !encode_dictionary_word(word, encoding_, &encoded)) return;
    // Suggestions come back in the dictionary's character set and are appended; what the caller
    // already has in the list stays.
    for (std::string const& suggestion : hunspell->suggest(encoded))
        out->push_back(decode_dictionary_word(substring(suggestion), encoding_));
}
