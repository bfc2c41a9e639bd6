/*
 * Builds what a text sheet needs to run in a test and tears it down again: a notification manager,
 * package resources, settings and text services, plus a temporary folder for files. Sheets are
 * made over the current services, so preferences must be chosen before the first sheet is made.
 * Loads and other deferred work complete through the main queue, which the helpers run until a
 * condition holds.
 */
#pragma once
// Text sheets over the catalogue's fixture packages and real files in a
// temporary folder, with a holder that writes down what sheets tell it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/settings_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/tandril/text/syntax/catalogue_test_loader.h"

namespace text_sheet_test {

inline constexpr char python_syntax[] = "Packages/Python/Python.corvane-syntax";
inline constexpr char plain_syntax[] = "Packages/Text/Plain text.tmLanguage";

// A window whose native handle only names it to the dialogs.
class native_fake_window : public fake_window {
public:
    // The result is this object's own address, distinct for each window; it may be compared but
    // never used as a real native window.
    px_window_t* native_window() override { return reinterpret_cast<px_window_t*>(this); }
};

// Words are kept in the order of the calls, but the sheet argument is dropped, so a holder shared
// by two sheets cannot tell which one spoke.
struct recording_holder : sheet::handler {
    void on_sheet_focused(sheet*) override { heard.push_back("focused"); }
    void on_sheet_modified(sheet*) override { heard.push_back("modified"); }
    void on_sheet_status_changed(sheet*) override { heard.push_back("status"); }
    void on_sheet_renamed(sheet*) override { heard.push_back("renamed"); }
    void schedule_session_save(sheet*) override { heard.push_back("session_save"); }
    void schedule_session_save_soon(sheet*) override { heard.push_back("session_save_soon"); }
    void on_sheet_saved(sheet*) override { heard.push_back("saved"); }
    void close_sheet(sheet*) override { heard.push_back("close"); }
    std::vector<std::string> heard;
};

class text_sheet_fixture : public ::testing::Test {
protected:
    text_sheet_fixture() {
        set_notification_manager(new NotificationManager(true));
        open_file_read_gate();
        resources.add_fixtures();
        start("{}");
    }
    // Services anew over these user preferences.
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }

    // The services hold a raw pointer to the settings loader, so they go first and are rebuilt
    // last. Calling this again destroys the services that earlier sheets were made over.
    void start(std::string const& preferences) {
        services.reset();
        settings_files.reset();
        resources.touch("Packages/User/Preferences.corvane-settings", preferences);
        settings_files = std::make_unique<settings_loader>(&resources, nullptr);
        services = std::make_unique<TextServices>(&resources, settings_files.get(), nullptr, nullptr, true);
    }
    // Runs what the main queue holds now and what that posts.
    static void drain() {
        // Each round posts a marker and waits for it, so work posted during one round gets its
        // turn in the next. Work that keeps posting more is followed for four rounds only.
        for (int round = 0; round < 4; ++round) {
            bool ran = false;
            px_run_on_main_thread([&ran] { ran = true; }, 0);
            ASSERT_TRUE(run_until(&px_main_work_queue(), [&ran] { return ran; }));
        }
    }
    ~text_sheet_fixture() override {
        services.reset();
        settings_files.reset();
        destroy_notification_manager();
    }

    std::string write(std::string const& name, std::string const& bytes) {
        std::string const path = folder.path() + "/" + name;
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the path is returned; binary mode keeps line endings as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    SP<text_sheet> make_sheet() {
        SP<text_sheet> s(new text_sheet(services.get()));
        return s;
    }

    // A sheet with the file loaded.
    SP<text_sheet> opened(std::string const& path) {
        SP<text_sheet> s = make_sheet();
        s->load_file(path, 0);
        // A function that returns a value cannot use ASSERT, so a load that does not finish is
        // recorded and the sheet is returned anyway. A path without a file also passes once
        // loading ends.
        EXPECT_TRUE(loaded(*s)) << path;
        return s;
    }

    // Waits for the load; false when it did not finish.
    static bool loaded(text_sheet& s) {
        return run_until(&px_main_work_queue(), [&s] { return !s.is_loading(); });
    }

    static std::string syntax_of(text_sheet& s) {
        value const* v = s.view()->get_settings()->get("syntax");
        // A missing setting or one that is not a string gives an empty name.
        return v && v->kind() == vkSTRING ? v->as_string() : "";
    }

    // First: the views' fonts are the pinned ones.
    bool const fonts_pinned = pinned_fonts::setup_failure().empty();
    test_support::temporary_folder folder;
    catalogue_test::loader resources;
    std::unique_ptr<settings_loader> settings_files;
    std::unique_ptr<TextServices> services;
};

}  // namespace text_sheet_test
