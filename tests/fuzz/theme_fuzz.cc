// Loads arbitrary text as both copies of a theme (which may extend itself), then
// styles a small tree of stock controls whose classes and attributes are
// those of its first rules, at once and animated: whatever the file, the
// load ends ready with the base layer last, every rule has one to three
// classes, and styling and stepping the animations do not fail.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "tests/fuzz/fuzz_expect.h"
#include "tests/support/package_loader.h"
#include "ui/checkbox/checkbox_control.h"
#include "ui/label/label_control.h"
#include "ui/theme/load_theme.h"
#include "ui/theme/theme_class.h"

namespace {

bool ready = (init_core(), run_class_callbacks(), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    (void)ready;
    std::string const text(reinterpret_cast<char const*>(data), size);
    test_support::package_loader packages;
    packages.files["Packages/F/F.corvane-theme"].bytes = text;
    packages.files["Packages/User/F.corvane-theme"].bytes = text;
    SP<settings> conditions = new settings;
    conditions->set("on", value::make_bool(true));
    SP<loaded_theme> t = new loaded_theme(&packages);
    load_theme(t.get(), "F.corvane-theme", "", "", conditions, nullptr, nullptr);
    fuzz_expect(t->is_ready(), "the load ends ready");
    fuzz_expect(!t->paths().empty() && t->paths().front() == "{memory}/Base.corvane-theme",
                "the base layer is parsed first");
    for (theme_rule const& r : t->rules()) {
        fuzz_expect(r.selector.class_name.count >= 1 && r.selector.class_name.count <= 3, "a rule has 1 to 3 classes");
    }

    SP<control> root = new control;
    control* parent = root.get();
    std::size_t const rules = t->rules().size();
    for (std::size_t i = 0; i < 6 && i < rules; ++i) {
        theme_rule const& r = t->rules()[rules - 1 - i];
        SP<control> c = i % 3 == 0 ? SP<control>(new checkbox_control(i % 2 == 0))
                        : i % 3 == 1 ? SP<control>(new label_control("x"))
                                     : SP<control>(new themed_control);
        c->set_theme_class_list(r.selector.class_name);
        c->set_attributes(r.selector.attribute_value, false);
        parent->add_child(c.get());
        parent = c.get();
    }
    root->set_theme(t.get());
    for (control* c = root->first_child(); c; c = c->first_child()) c->set_attributes(c->attributes() ^ 1, true);
    root->restyle_subtree(true);
    for (double now : {0.0, 0.05, 1.0, 1e9}) {
        for (control* c = root.get(); c; c = c->first_child()) c->step_animations(now);
    }
    root->set_theme(nullptr);
    return 0;
}
