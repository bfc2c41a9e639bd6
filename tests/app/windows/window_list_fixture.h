#pragma once
// An application window list over fake native windows (fake_window_factory.h),
// and the editor window fixture's packages and files.

#include <memory>
#include <string>
#include <vector>

#include "app/windows/application_window_list.h"
#include "tests/app/window/window_fixture.h"
#include "tests/app/windows/fake_window_factory.h"
#include "tests/app/windows/window_list_parts.h"
#include "tests/support/json_values.h"

namespace window_test {

using fake_factory = window_list_test::fake_window_factory;

class window_list_fixture : public window_fixture {
protected:
    // The windows' loads end before the services they read go.
    ~window_list_fixture() override {
        if (!list) return;
        for (edit_window* w : list->windows()) w->sheet_list()->clear();
        drain();
        factory.made.clear();
        list.reset();
    }

    // The fixture's services over the fake factory, for a test to add to.
    application_window_list::parts list_parts() { return window_list_parts(*this, &factory); }
    application_window_list* make_list_from(application_window_list::parts parts, SP<settings> session) {
        list = std::make_unique<application_window_list>(std::move(parts), preferences, std::move(session), false);
        return list.get();
    }
    application_window_list* make_list(char const* session_json = "{}") {
        SP<settings> session(new settings);
        value const v = test_support::json(session_json);
        for (auto const& [key, member] : v.as_object()) session->set(substring(key), value(member));
        return make_list_from(list_parts(), session);
    }

    std::unique_ptr<application_window_list> list;
    // Before the list goes, as the native windows go before the program ends.
    fake_factory factory;
};

}  // namespace window_test
