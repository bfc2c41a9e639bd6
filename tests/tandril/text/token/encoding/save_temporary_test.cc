/*
 * Exercises the temporary files and staging folders used while saving. The name tests match names
 * back to their target with is_temporary_of, first on plain strings and then on files that
 * make_temporary_file really creates. The cleanup test runs on a fixture with its own temporary
 * directory: it plants entries of a chosen age, calls remove_stale_temporaries and looks at what
 * still exists. The staging test changes XDG_RUNTIME_DIR for the whole process, so it puts the old
 * value back at the end.
 */
#include "tandril/text/token/encoding/save_temporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/tempfile.h"

namespace {

TEST(save_temporary_test, names_tell_their_target) {
    // At 255 bytes the target's name leaves no room for the dots, digits and suffix. The rows
    // below accept it cut to 200 bytes, 1 + 200 + 1 + 16 + 9 = 227 in all, and reject it uncut,
    // which would make 282.
    std::string const long_name(255, 'x');
    struct name_case {
        std::string name;
        std::string target;
        bool is_temporary;
    };
    // The digits must be exactly sixteen and lowercase, and the match must use up the whole name.
    // In the row with two leading dots the target itself looks like a temporary, so just the
    // outermost layer may be taken off.
    name_case const cases[] = {
        {".a.txt.0123456789abcdef.corv-tmp", "a.txt", true},
        {".a.txt.0123456789abcdef.corv-tmp", "b.txt", false},
        {".a.txt.0123456789abcdef.corv-tmp", "a.tx", false},
        {".a.txt.0123456789ABCDEF.corv-tmp", "a.txt", false},
        {".a.txt.0123456789abcde.corv-tmp", "a.txt", false},
        {".a.txt.0123456789abcdef0.corv-tmp", "a.txt", false},
        {"a.txt.0123456789abcdef.corv-tmp", "a.txt", false},
        {".a.txt.0123456789abcdef.corv-tmpx", "a.txt", false},
        {".a.txt.0123456789abcdef.corv-tm", "a.txt", false},
        {".a.txt-0123456789abcdef.corv-tmp", "a.txt", false},
        {"..a.txt.0123456789abcdef.corv-tmp.0123456789abcdef.corv-tmp", ".a.txt.0123456789abcdef.corv-tmp", true},
        {"." + std::string(200, 'x') + ".0123456789abcdef.corv-tmp", long_name, true},
        {"." + long_name + ".0123456789abcdef.corv-tmp", long_name, false},
        {"", "a.txt", false},
    };
    for (name_case const& c : cases) {
        SCOPED_TRACE(c.name + " of " + c.target);
        EXPECT_EQ(is_temporary_of(c.name, c.target), c.is_temporary);
    }
}

TEST(save_temporary_test, made_names_are_found_again_and_fit_a_folder) {
    std::unique_ptr<tempfile> dir(create_tempdir());
    ASSERT_TRUE(dir);
    // A name cut inside a character keeps the character whole.
    std::string const accented = std::string(199, 'e') + "\xc3\xa9" + std::string(54, 'e');
    for (std::string const& target : {std::string("notes.txt"), std::string(255, 'n'), accented}) {
        SCOPED_TRACE(target.size());
        std::string name;
        FILE* file = make_temporary_file(dir->path(), target, &name);
        ASSERT_TRUE(file) << std::strerror(errno);
        std::fclose(file);
        std::string const leaf = name.substr(name.rfind('/') + 1);
        EXPECT_TRUE(is_temporary_of(leaf, target)) << leaf;
        EXPECT_LE(leaf.size(), 255u);
        // A lead byte directly before the dot would mean that the cut had split the character.
        EXPECT_EQ(leaf.find("e\xc3."), std::string::npos);
        unlink(name.c_str());
    }
}

class stale_temporaries_test : public ::testing::Test {
protected:
    void SetUp() override {
        dir.reset(create_tempdir());
        ASSERT_TRUE(dir);
        root = dir->path();
    }
    // The stream is a temporary object, closed at the end of its own statement. The age must be
    // set after that, since a later write would make the file new again.
    std::string put(std::string const& name, time_t age_seconds) {
        std::string const path = root + "/" + name;
        std::ofstream(path) << "partial";
        set_age(path, age_seconds);
        return path;
    }
    // Without AT_SYMLINK_NOFOLLOW, ageing a link would change the file it points to and leave the
    // link itself fresh.
    static void set_age(std::string const& path, time_t age_seconds) {
        timespec const when[2] = {{time(nullptr) - age_seconds, 0}, {time(nullptr) - age_seconds, 0}};
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    static bool exists(std::string const& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }

    std::unique_ptr<tempfile> dir;
    std::string root;
};

// Each entry that must stay differs from the stale one in one respect: age, target, name, file
// type or owner.
TEST_F(stale_temporaries_test, removes_only_old_regular_files_of_ours_for_the_target) {
    std::string const stale = put(".a.txt.00000000000000aa.corv-tmp", 120);
    std::string const fresh = put(".a.txt.00000000000000bb.corv-tmp", 5);
    std::string const other_target = put(".b.txt.00000000000000cc.corv-tmp", 120);
    std::string const unrelated = put("a.txt", 120);
    std::string const folder = root + "/.a.txt.00000000000000dd.corv-tmp";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    set_age(folder, 120);
    std::string const link = root + "/.a.txt.00000000000000ee.corv-tmp";
    ASSERT_EQ(symlink(unrelated.c_str(), link.c_str()), 0);
    set_age(link, 120);
    std::string theirs;
    // Giving a file to another user takes root, so this case is left out in ordinary runs.
    // Changing the owner does not touch the modification time, so the file still counts as old.
    if (geteuid() == 0) {
        theirs = put(".a.txt.00000000000000ff.corv-tmp", 120);
        ASSERT_EQ(lchown(theirs.c_str(), 65534, 65534), 0);
    }

    remove_stale_temporaries(root.c_str(), "a.txt");
    EXPECT_FALSE(exists(stale));
    for (std::string const& kept : {fresh, other_target, unrelated, folder, link}) EXPECT_TRUE(exists(kept)) << kept;
    if (!theirs.empty()) {
        EXPECT_TRUE(exists(theirs));
    }
    rmdir(folder.c_str());
}

TEST(save_staging_test, the_staging_folder_is_private_and_in_the_runtime_folder_when_that_is_ours) {
    std::unique_ptr<tempfile> runtime(create_tempdir());
    ASSERT_TRUE(runtime);
    struct runtime_case {
        mode_t mode;
        bool used;
    };
    char const* const saved = getenv("XDG_RUNTIME_DIR");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards that
    // pointer just tells whether the variable was set at all.
    std::string const saved_value = saved ? saved : "";
    for (runtime_case const c : {runtime_case{0700, true}, runtime_case{0755, false}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(chmod(runtime->path(), c.mode), 0);
        setenv("XDG_RUNTIME_DIR", runtime->path(), 1);
        std::string const folder = make_staging_folder();
        ASSERT_FALSE(folder.empty());
        std::string const parent = c.used ? runtime->path() : "/tmp";
        // Comparing one character more than the parent takes in the slash, so a sibling such as
        // /tmpx does not pass for /tmp.
        EXPECT_EQ(folder.compare(0, parent.size() + 1, parent + "/"), 0) << folder;
        struct stat st;
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask also covers the setuid, setgid and sticky bits, so none of those may be set
        // either.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(rmdir(folder.c_str()), 0);
    }
    if (saved) setenv("XDG_RUNTIME_DIR", saved_value.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
