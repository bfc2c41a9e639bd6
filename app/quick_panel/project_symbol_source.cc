#include "app/quick_panel/project_symbol_source.h"

#include "app/quick_panel/parallel_filter_entries.h"
#include "app/quick_panel/symbol_kind_names.h"
#include "core/task_pool.h"
#include "core/utf_conversions.h"
#include "index/symbols/project_symbol_rows.h"
#include "ui/filter/filter_line_control.h"

namespace {

// Names longer than a filter entry holds are cut.
constexpr size_t longest_name = 65535;

}  // namespace

project_symbol_source::project_symbol_source(std::vector<filter_entry> entries, std::unique_ptr<memory_arena> arena,
                                             SP<::symbol_index> from, std::vector<detail> made_details)
    : filter_source(std::move(entries), std::move(arena), "quick_panel", 0, global_task_pool()),
      index(std::move(from)),
      details(std::move(made_details)) {
    set_single_label(true);
}

project_symbol_source::~project_symbol_source() = default;

SP<control> project_symbol_source::create_row_control(int row) {
    int const entry = entry_of_row(row);
    detail const d = entry >= 0 && size_t(entry) < details.size() ? details[size_t(entry)] : detail();
    auto const kind = static_cast<symbol_kind>(d.kind);

    std::string letter;
    if (d.letter != 0) {
        unsigned char bytes[4];
        bool invalid = false;
        letter.assign(reinterpret_cast<char*>(bytes), size_t(utf8_encode_codepoint(d.letter, bytes, &invalid)));
    }
    SP<label_control> kind_label(new label_control(substring(letter)));
    if (!letter.empty()) kind_label->set_tool_tip(default_name_for_kind(kind).str());
    kind_label->set_theme_class(substring("kind_label"));

    SP<filter_label_control> label(new filter_label_control(false, false));
    label->set_theme_class(substring("quick_panel_label"));
    label->matched = highlight_positions(entry_at(entry), 0);
    label->set_text(entry_display_text(entry));

    SP<faux_filter_label_control> syntaxes;
    if (!d.syntaxes.empty()) {
        syntaxes = SP<faux_filter_label_control>(new faux_filter_label_control(d.syntaxes));
        syntaxes->set_theme_class(substring("quick_panel_label hint"));
        syntaxes->set_max_chars(40);
    }
    SP<filter_line_control> line(new filter_line_control(substring(theme_class_from_symbol_kind(kind)), kind_label,
                                                         substring("symbol_container"), label, syntaxes, nullptr,
                                                         {}));
    label->set_row(line.get());
    if (syntaxes) syntaxes->set_row(line.get());
    return line;
}

SP<project_symbol_source> make_project_symbol_source(std::vector<project_symbol_row> const& rows,
                                                     SP<::symbol_index> index) {
    auto arena = std::make_unique<memory_arena>(65536);
    std::vector<substring> names;
    std::vector<project_symbol_source::detail> details;
    names.reserve(rows.size());
    details.reserve(rows.size());
    // Most rows name the same few syntaxes, as views of one table: one copy
    // of each joined list.
    std::vector<substring> const* joined_from = nullptr;
    substring joined;
    for (project_symbol_row const& row : rows) {
        substring name = row.name;
        if (name.length() > longest_name) name = name.substr(0, longest_name);
        names.push_back(name);
        if (!joined_from || *joined_from != row.syntaxes) {
            joined = dupstr(substring(symbol_row_detail(row)), arena.get());
            joined_from = &row.syntaxes;
        }
        details.push_back({joined, row.kind, row.letter});
    }
    std::vector<filter_entry> entries = make_filter_entries(names, arena.get(), global_task_pool());
    return SP<project_symbol_source>(
        new project_symbol_source(std::move(entries), std::move(arena), std::move(index), std::move(details)));
}
