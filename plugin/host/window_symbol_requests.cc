/*
 * Looks a name up in open buffers and in the project index and joins the matches into one list.
 * Here collect_open_files reduces the window's sheets to one record per buffer and can note their
 * paths; lookup_in_open_files searches those records, and lookup_in_index has the index skip the
 * noted paths. The open-file pass therefore has to run before the index pass, or the index would
 * not know what to skip. The four short lookups go through single_pass, which reads one source for
 * one type and skips no paths.
 */
#include "plugin/host/window_symbol_requests.h"

#include <unordered_set>

#include "app/index/index_addon.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "index/symbols/symbol_index.h"
#include "plugin/host/plugin_windows.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/syntax/syntax_catalogue.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

using plugin_api::symbol_location;

// The sheet pointer carries no reference, so a record is good only while the window still holds
// the sheet.
struct open_file_record {
    text_sheet* sheet;
    std::string file_name;
    std::string display_name;
};

// The path below the folder holding the file, with the folder's name in
// front when there are several; the sheet's name outside the folders.
std::string display_name_of(edit_window& window, text_sheet& sheet, std::string const& file_name) {
    folder_list const* folders = window.folder_list();
    if (folders && !file_name.empty()) {
        folder_list::file_location const at = folders->find_file(substring(file_name));
        if (at.folder >= 0 && !at.relative_path.empty()) {
            // A file src/a.cc in the folder app is shown as src/a.cc when that is the only folder,
            // and as app/src/a.cc when there are two.
            if (folders->folder_count() < 2) return at.relative_path;
            return folders->display_names()[size_t(at.folder)] + "/" + at.relative_path;
        }
    }
    return sheet.name().str();
}

// One record per buffer, the active sheet first; the files with a path go
// into `paths` when given.
std::vector<open_file_record> collect_open_files(edit_window& window, excluded_paths* paths) {
    std::vector<SP<sheet>> sheets = window.sheets();
    // The active sheet can now be in the list twice; the check on seen drops the second. For a
    // buffer shown in several sheets, the active one thus supplies the names.
    if (sheet* active = window.active_sheet()) sheets.insert(sheets.begin(), SP<sheet>(active));
    std::unordered_set<TextBuffer const*> seen;
    std::vector<open_file_record> records;
    for (SP<sheet> const& s : sheets) {
        auto* text = dynamic_cast<text_sheet*>(s.get());
        if (!text || !text->buffer() || !seen.insert(text->buffer()).second) continue;
        std::string const path = text->file_name();
        // Paths are noted before any symbol is compared, so the index skips an open file even if
        // its buffer has no match: a definition deleted in the editor does not come back from the
        // index.
        if (paths && !path.empty()) paths->insert(path);
        records.push_back({text, text->file_name_or_untitled(), display_name_of(window, *text, path)});
    }
    return records;
}

void lookup_in_open_files(edit_window& window, std::string const& name, uint32_t type, uint32_t kind_id,
                          uint32_t kind_letter, excluded_paths* paths, std::vector<symbol_location>* out) {
    for (open_file_record const& file : collect_open_files(window, paths)) {
        for (symbol_region const& symbol : file.sheet->symbols(int(type))) {
            if (uint32_t(symbol.type) != type || symbol.name != name) continue;
            if (type == symbol_type_definitions && ((kind_letter && kind_letter != symbol.letter) ||
                                                    (kind_id && kind_id != uint32_t(symbol.kind))))
                continue;
            // Both numbers go out one higher than row_col gives them: row 11, column 4 is reported
            // as 12 and 5.
            row_column const at = file.sheet->buffer()->row_col(symbol.region.a);
            out->push_back({file.file_name, file.display_name, symbol.syntax, int32_t(at.row + 1),
                            int32_t(at.column + 1), uint8_t(symbol.kind), symbol.letter, uint8_t(type)});
        }
    }
}

void lookup_in_index(edit_window& window, std::string const& name, uint32_t type, uint32_t kind_id,
                     uint32_t kind_letter, excluded_paths const& skipped, std::vector<symbol_location>* out) {
    // A window without the addon or without an index adds no matches; those already in out stay.
    index_addon* addon = find_index_addon(window);
    SP<symbol_index> index = addon ? addon->symbol_index() : nullptr;
    if (!index) return;
    TextServices* text = window.services().text;
    syntax_name_table const syntaxes =
        text && text->catalogue ? text->catalogue->symbol_names_by_hash() : syntax_name_table();
    std::vector<std::string> const folders =
        window.folder_list() ? window.folder_list()->display_names() : std::vector<std::string>{};
    // These are the index's own records, written with :: because the plain name means the
    // plug-in's record here.
    std::vector<::symbol_location> found;
    if (type == symbol_type_definitions) {
        index->find_by_name(folders, substring(name), uint8_t(kind_id), uint8_t(kind_letter), syntaxes, skipped,
                            &found);
    } else {
        index->find_references_by_name(folders, substring(name), syntaxes, skipped, &found);
    }
    for (::symbol_location const& at : found)
        out->push_back({at.path, at.display_name, at.syntax, at.row, at.column, at.kind, at.letter, at.type});
}

std::vector<plugin_api::symbol_location_t> short_form(std::vector<symbol_location> const& found) {
    std::vector<plugin_api::symbol_location_t> out;
    out.reserve(found.size());
    for (symbol_location const& at : found) out.push_back({at.path, at.display_name, {at.row, at.column}});
    return out;
}

std::vector<plugin_api::symbol_location_t> single_pass(uint32_t window_id, std::string const& name, uint32_t source,
                                                       uint32_t type) {
    edit_window* window = find_window_by_id(window_id);
    if (!window) return {};
    std::vector<symbol_location> found;
    if (source == symbol_source_index) {
        // With nothing to skip, a file that is open is reported as the index has it, not as its
        // buffer stands.
        lookup_in_index(*window, name, type, 0, 0, {}, &found);
    } else {
        lookup_in_open_files(*window, name, type, 0, 0, nullptr, &found);
    }
    return short_form(found);
}

}  // namespace

std::vector<plugin_api::symbol_location> api_window_symbol_locations(uint32_t window_id, std::string const& name, uint32_t source,
                                                         uint32_t type, uint32_t kind_id, uint32_t kind_letter) {
    edit_window* window = find_window_by_id(window_id);
    // The upper bounds rely on open files and references being the largest source and type
    // constants; the values are unsigned, so no lower bound is needed.
    if (!window || source > symbol_source_open_files || type > symbol_type_references || kind_id > 8) return {};
    // Only the low byte counts, so 0x166 becomes 0x66. The open-file comparison and the uint8_t
    // passed to the index then work with the same letter.
    kind_letter &= 0xFF;
    bool const open_files = source != symbol_source_index;
    bool const indexed = source != symbol_source_open_files;
    bool const definitions = type != symbol_type_references;
    bool const references = type != symbol_type_definitions;
    // Filled by whichever open-file pass runs first and read by both index passes. With the index
    // as the only source it stays empty and no file is skipped.
    excluded_paths open;
    std::vector<plugin_api::symbol_location> found;
    if (open_files && definitions)
        lookup_in_open_files(*window, name, symbol_type_definitions, kind_id, kind_letter, &open, &found);
    if (indexed && definitions) lookup_in_index(*window, name, symbol_type_definitions, kind_id, kind_letter, open, &found);
    // The set is handed over only when the definitions were not asked for; otherwise the first
    // pass has filled it already.
    if (open_files && references)
        lookup_in_open_files(*window, name, symbol_type_references, 0, 0, definitions ? nullptr : &open, &found);
    if (indexed && references) lookup_in_index(*window, name, symbol_type_references, 0, 0, open, &found);
    return found;
}

std::vector<plugin_api::symbol_location_t> api_window_lookup_symbol(uint32_t window_id, std::string const& name) {
    return single_pass(window_id, name, symbol_source_index, symbol_type_definitions);
}

std::vector<plugin_api::symbol_location_t> api_window_lookup_references(uint32_t window_id, std::string const& name) {
    return single_pass(window_id, name, symbol_source_index, symbol_type_references);
}

// Each buffer is searched once, however many sheets of the window show it.
std::vector<plugin_api::symbol_location_t> api_window_lookup_symbol_in_open_files(uint32_t window_id,
                                                                                  std::string const& name) {
    return single_pass(window_id, name, symbol_source_open_files, symbol_type_definitions);
}

std::vector<plugin_api::symbol_location_t> api_window_lookup_references_in_open_files(uint32_t window_id,
                                                                                      std::string const& name) {
    return single_pass(window_id, name, symbol_source_open_files, symbol_type_references);
}
