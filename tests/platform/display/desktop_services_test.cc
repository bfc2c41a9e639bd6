// The trash, URIs, recent files, default icons and startup ids through GTK
// in this process on the rig's display, read back from the files and window
// properties the desktop keeps them in. GTK starts threads of its own,
// hence the suite name.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/path_functions.h"
#include "platform/desktop_integration/default_icons.h"
#include "platform/desktop_integration/recent_files.h"
#include "platform/desktop_integration/startup_id.h"
#include "platform/desktop_integration/trash.h"
#include "platform/desktop_integration/uris.h"
#include "tests/platform/display/dialog_answerer.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string read_whole(std::string const& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses lstat, so a symbolic link counts as existing even when its target is gone.
bool exists(std::string const& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The temporary stream closes at the end of the statement, so the content is on file before the
// next call looks at it. Earlier content is replaced.
void write_file(std::string const& path, std::string const& text) { std::ofstream(path) << text; }

// The home trash of the freedesktop.org layout that GIO keeps.
std::string trash_folder() { return std::string(g_get_user_data_dir()) + "/Trash"; }

TEST(desktop_services_threads, a_trashed_file_moves_into_the_home_trash_with_its_origin) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    std::string const file = folder.path() + "/to be trashed.txt";
    write_file(file, "old text");
    px_move_to_trash(file.c_str());
    std::string const trashed = trash_folder() + "/files/to be trashed.txt";
    // Both halves are needed: the file has to be gone from its folder and present in the trash.
    ASSERT_TRUE(test_support::run_gtk_until([&] { return !exists(file) && exists(trashed); }));
    EXPECT_EQ(read_whole(trashed), "old text");
    std::string const info = read_whole(trash_folder() + "/info/to be trashed.txt.trashinfo");
    // The trash record stores the origin percent-encoded, so the spaces of the name appear as %20.
    // The folder's own path is compared as it stands and must need no encoding.
    EXPECT_NE(info.find("Path=" + folder.path() + "/to%20be%20trashed.txt"), std::string::npos) << info;
    EXPECT_TRUE(test_support::shown_dialogs().empty());
}

TEST(desktop_services_threads, a_refused_trash_offers_the_permanent_delete) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    // A file where the trash folder belongs: GIO cannot trash anything.
    std::string const trash = trash_folder();
    // A trash folder left by an earlier test is renamed rather than deleted, and put back at the
    // end.
    std::string const kept_aside = trash + ".aside";
    if (exists(trash)) {
        ASSERT_EQ(rename(trash.c_str(), kept_aside.c_str()), 0);
    }
    g_mkdir_with_parents(g_get_user_data_dir(), 0700);
    write_file(trash, "not a folder");
    // write_file reports no failure, so this confirms that the obstacle is in place before the
    // test relies on it.
    ASSERT_TRUE(exists(trash));
    // Cancelling comes first and must keep the file, confirming must delete it. Each round writes
    // the file anew.
    for (bool confirm : {false, true}) {
        std::string const file = folder.path() + "/stuck.txt";
        write_file(file, "x");
        std::string question;
        px_move_to_trash(file.c_str());
        // The question is read before the answerer exists, since its keys would close the dialog.
        ASSERT_TRUE(test_support::run_gtk_until([&] { return !test_support::shown_dialogs().empty(); }));
        gchar* text = nullptr;
        // g_object_get hands out a copy of the string, which g_free releases below.
        g_object_get(test_support::shown_dialogs().back(), "text", &text, nullptr);
        question = text ? text : "";
        g_free(text);
        std::string const start = "Failed to move file '" + display_path(file) + "' to trash: ";
        EXPECT_EQ(question.substr(0, start.size()), start) << question;
        EXPECT_NE(question.find("\nDo you want to delete the file permanently?"), std::string::npos) << question;
        test_support::dialog_answerer answerer(rig, test_support::keys({confirm ? "Return" : "Escape"}));
        // The plan is done once the keys are sent; the dialog closes only when the loop handles
        // them, so both are awaited.
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answerer.plan.done && test_support::shown_dialogs().empty(); }));
        // Leaves time for a deletion to happen after the dialog has closed, including one that a
        // cancel must not cause.
        test_support::settle_gtk(200);
        EXPECT_EQ(exists(file), !confirm) << (confirm ? "confirmed" : "cancelled");
        unlink(file.c_str());
    }
    unlink(trash.c_str());
    if (exists(kept_aside)) rename(kept_aside.c_str(), trash.c_str());
}

TEST(desktop_services_threads, the_question_shows_the_home_folder_as_a_tilde) {
    std::string const home = g_get_home_dir();
    EXPECT_EQ(trash_failure_question((home + "/notes.txt").c_str(), "No space"),
              "Failed to move file '~/notes.txt' to trash: No space\nDo you want to delete the file permanently?");
}

// A handler for a private URI scheme and for folders that writes each URI
// it is given to a file.
class fake_uri_handler {
public:
    // Installs a script, a desktop entry that runs it, and a default application list naming that
    // entry for both types. This has to happen before a URI is shown, because the desktop looks
    // the handler up there.
    fake_uri_handler() {
        std::string const applications = std::string(g_get_user_data_dir()) + "/applications";
        g_mkdir_with_parents(applications.c_str(), 0700);
        g_mkdir_with_parents(g_get_user_config_dir(), 0700);
        script = folder.path() + "/opener";
        // Appending keeps one line for each launch in the order of the launches, so a repeated or
        // unwanted launch shows up too.
        write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + folder.path() + "/opened'\n");
        chmod(script.c_str(), 0755);
        write_file(applications + "/corvane-test-opener.desktop",
                   "[Desktop Entry]\nType=Application\nName=Opener\nExec=" + script +
                       " %u\nMimeType=x-scheme-handler/corvane-test;inode/directory;\n");
        write_file(std::string(g_get_user_config_dir()) + "/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/corvane-test=corvane-test-opener.desktop\n"
                   "inode/directory=corvane-test-opener.desktop\n");
    }
    std::string opened() const { return read_whole(folder.path() + "/opened"); }

private:
    test_support::temporary_folder folder;
    std::string script;
};

TEST(desktop_services_threads, uris_and_folders_reach_the_desktop_handler) {
    REQUIRE_DIALOG_RIG(rig);
    fake_uri_handler handler;
    test_support::temporary_folder folder;
    std::string const spaced = folder.path() + "/a folder";
    mkdir(spaced.c_str(), 0700);
    px_show_uri("corvane-test://open/this");
    // The handler is another process. Waiting for its complete line before opening the folder
    // fixes the order of the two lines.
    ASSERT_TRUE(test_support::run_gtk_until([&] { return handler.opened().find('\n') != std::string::npos; }));
    px_open_folder(spaced.c_str());
    // An empty path and a null path must launch nothing, so neither adds a line to the expected
    // text.
    px_open_folder("");
    px_open_folder(nullptr);
    // GIO hands a local file URI to the handler's %u as the path it names.
    std::string const expected = "corvane-test://open/this\n" + spaced + "\n";
    EXPECT_TRUE(test_support::run_gtk_until([&] { return handler.opened() == expected; }, 10000)) << handler.opened();
    // An unwanted launch could still write its line after the match, so the file is compared again
    // after half a second.
    test_support::settle_gtk(500);
    EXPECT_EQ(handler.opened(), expected);
}

TEST(desktop_services_threads, a_recent_file_is_stored_as_its_file_uri) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    // The space and the # both need escaping in a URI, as %20 and %23; a bare # would start a
    // fragment.
    std::string const file = folder.path() + "/recent #1.txt";
    write_file(file, "x");
    px_add_recent_file(file.c_str());
    std::string const uri = "file://" + folder.path() + "/recent%20%231.txt";
    std::string const store = std::string(g_get_user_data_dir()) + "/recently-used.xbel";
    EXPECT_TRUE(test_support::run_gtk_until([&] { return read_whole(store).find("href=\"" + uri + "\"") != std::string::npos; }))
        << read_whole(store);
}

// A 2x2 PNG.
std::string const small_png(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x02\x00\x00\x00\xfd\xd4\x9a\x73\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
    "\x44\x0c\x60\xf2\x3f\x00\x1b\xf2\x03\xfd\xf3\xe7\x4b\xb1\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
    "\x60\x82",
    74);

TEST(desktop_services_threads, the_icons_that_load_become_the_default_list) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    std::string const icon = folder.path() + "/icon.png";
    write_file(icon, small_png);
    std::string const broken = folder.path() + "/broken.png";
    write_file(broken, "not an image");
    // RTLD_NOLOAD only finds a GTK that is already loaded, so the count comes from the same
    // library the platform code uses.
    auto default_icons = reinterpret_cast<GList* (*)()>(
        dlsym(dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD), "gtk_window_get_default_icon_list"));
    ASSERT_NE(default_icons, nullptr);
    auto count = [&] {
        GList* list = default_icons();
        unsigned const length = g_list_length(list);
        // The caller owns the list's links but not the icons in them, so only the links are freed.
        g_list_free(list);
        return length;
    };
    // Of the five entries between the colons, the broken image, the empty entry and the missing
    // file drop out. The good icon is named twice and counts twice, which gives 2.
    px_set_default_icons((icon + ":" + broken + "::" + folder.path() + "/missing.png:" + icon).c_str());
    EXPECT_EQ(count(), 2u);
    // None loads: the list stays as it was.
    px_set_default_icons((broken + ":").c_str());
    EXPECT_EQ(count(), 2u);
}

TEST(desktop_services_threads, the_startup_id_reaches_the_window_property) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::shown_window window(rig, "Startup id");
    px_window_set_startup_id(window.window, "corvane-test_TIME4242");
    // The loop runs on so that the property has reached the display before xprop, a separate
    // program, reads it.
    test_support::settle_gtk(300);
    EXPECT_NE(window.xprop("_NET_STARTUP_ID").find("\"corvane-test_TIME4242\""), std::string::npos)
        << window.xprop("_NET_STARTUP_ID");
}

}  // namespace
