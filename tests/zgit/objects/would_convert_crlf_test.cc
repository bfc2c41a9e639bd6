/*
 * Decides, for a table of contents and modes, whether line ends would be converted, with the blob
 * already in the index as part of the question. The index blobs are real loose files in a scratch
 * directory, so each lookup goes through an object store. A case names its index blob by content,
 * and content that was never written stands for a missing blob.
 */
#include "zgit/objects/would_convert_crlf.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/zgit/files/scratch_dir.h"
#include "tests/zgit/objects/pack_writer.h"
#include "zgit/files/posix_file_system.h"

namespace {

// A store holding two index blobs: one with LF ends, one with CR LF ends.
class crlf_store {
public:
    // Members are initialized before this body runs, so the two contents and the store are ready
    // for use here. The files are written before the scan.
    crlf_store() {
        mkdir((dir / "objects").c_str(), 0700);
        for (std::string const& content : {lf_blob, crlf_blob}) {
            zgit::oid const id = zgit::hash_blob(content.data(), content.size(), zgit::object_format::sha1);
            std::string const hex = zgit::oid_to_hex(id);
            mkdir((dir / ("objects/" + hex.substr(0, 2))).c_str(), 0700);
            dir.write("objects/" + hex.substr(0, 2) + "/" + hex.substr(2),
                      zgit_test::loose_blob_file(content));
        }
        // No list of loose files is passed, so finding the blobs can't depend on one.
        store->scan_object_directories({{dir.path(), nullptr}});
    }
    // The index content is only hashed here, never stored, so "absent" yields an id that the store
    // has no file for.
    bool converts(std::string const& bytes, int mode, std::string const& index_content) {
        zgit::oid const id = zgit::hash_blob(index_content.data(), index_content.size(), zgit::object_format::sha1);
        return zgit::would_convert_crlf(bytes.data(), bytes.size(), mode, id, store.get(), nullptr);
    }

    std::string const lf_blob = "a\nb\n";
    std::string const crlf_blob = "a\r\nb\r\n";
    zgit_test::scratch_dir dir;
    // Must stay above `store`, which takes its address and is released first.
    zgit::posix_file_system fs;
    SP<zgit::object_store> store{new zgit::object_store(&fs, zgit::object_format::sha1)};
};

TEST(would_convert_crlf, by_mode_index_blob_and_content) {
    crlf_store s;
    std::string const text = "line one\r\nline two\r\n";
    // 198 printable bytes and two control bytes: in auto mode that is already enough for the
    // content to count as binary, even with a CR LF at its end.
    std::string binary(200, 'x');
    binary[10] = 1;
    binary[20] = 2;
    struct crlf_case {
        char const* name;
        std::string bytes;
        int mode;
        std::string index;
        bool expected;
    };
    // Mode 2 answers true even for a lone CR and a missing blob, and mode 1 answers false for
    // plain CR LF text, so neither follows the content. In the auto modes 3, 4 and 5 one lone CR
    // is enough to refuse, though a CR LF follows it. The NUL case gives its length because the
    // literal would otherwise end at the NUL.
    crlf_case const cases[] = {
        {"text mode always", "a\rb", 2, "absent", true},
        {"binary mode never", text, 1, s.lf_blob, false},
        {"auto with CR LF text", text, 4, s.lf_blob, true},
        {"a lone CR", "one\rtwo\r\n", 4, s.lf_blob, false},
        {"a NUL byte", std::string("a\r\n\0", 4), 3, s.lf_blob, false},
        {"the index blob already holds CR LF", text, 5, s.crlf_blob, false},
        {"the index blob is missing", text, 4, "absent", false},
        {"too many control bytes", binary + "\r\n", 4, s.lf_blob, false},
        {"a final Ctrl-Z is text", "abc\r\n\x1a", 4, s.lf_blob, true},
    };
    for (crlf_case const& c : cases) EXPECT_EQ(s.converts(c.bytes, c.mode, c.index), c.expected) << c.name;
}

}  // namespace
