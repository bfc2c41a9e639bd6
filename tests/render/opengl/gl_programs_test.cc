/*
 * Builds the GL program table in a live context and checks program ids, error texts and log lines,
 * then does the same for the error queue, the version check and the debug callback. The fixture
 * gives each test its own context and an empty GL error queue. Where a test needs a certain driver
 * answer, it swaps an entry point in the global gl_api table, makes one call and binds the real
 * pointer again.
 */
#include "render/opengl/gl_programs.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "render/interface_settings.h"
#include "render/opengl/gl_binding.h"
#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_tables.inc"
#include "tests/render/opengl/gl_test_context.h"
#include "tests/support/log_lines.h"

namespace {

class GlPrograms : public testing::Test {
protected:
    void SetUp() override {
        if (!context.error().empty()) GTEST_SKIP() << "no GL: " << context.error();
        std::string error;
        ASSERT_TRUE(bind_gl_library(&error)) << error;
        // GL can hold several errors and one call takes one, so the loop runs until none is left.
        // An old error would otherwise surface in a later check_gl_error call.
        while (check_gl_error()) {
        }
    }
    test_support::gl_test_context context;
};

TEST_F(GlPrograms, AllTwentyFiveBuildOnceAndTheCheckerboardKeepsItsBlank) {
    auto loader = std::make_shared<gl_render_data_loader>(nullptr);
    gl_render_data data(loader);
    test_support::log_lines log;
    std::string error;
    ASSERT_TRUE(data.initialize(&error)) << error;
    // A set drops duplicates, so its size equals the table's only if no two entries share a
    // program.
    std::set<unsigned> ids;
    for (unsigned i = 0; i < gl_program_count; ++i) {
        EXPECT_NE(loader->program(i).id(), 0u) << gl_program_table()[i].name;
        ids.insert(loader->program(i).id());
    }
    EXPECT_EQ(ids.size(), gl_program_count);
    // The blank belongs to the name and so to the shader keys: the name plus ".vert" gives
    // "checkerboard .vert", and trimming would change both keys.
    EXPECT_EQ(std::string(gl_program_table()[gl_checkerboard].name), "checkerboard ");
    EXPECT_TRUE(loader->shaders.count("checkerboard .vert"));
    EXPECT_TRUE(loader->shaders.count("checkerboard .frag"));
    EXPECT_TRUE(log.containing("failed").empty());

    size_t const shaders = loader->shaders.size();
    unsigned const first = loader->program(0).id();
    // A second build over the filled loader must reuse what is there: no shader entry is added and
    // program 0 keeps its id.
    ASSERT_TRUE(build_gl_program_table(*loader, &error)) << error;
    EXPECT_EQ(loader->shaders.size(), shaders);
    EXPECT_EQ(loader->program(0).id(), first);
}

TEST_F(GlPrograms, SingleOutputGlyphVariantsBuildWithoutDualSourceBlending) {
    gl_render_data_loader loader(nullptr);
    loader.dual_source_blending = false;
    std::string error;
    ASSERT_TRUE(build_gl_program_table(loader, &error)) << error;
    for (unsigned i = gl_glyph; i <= gl_glyph_clipped_subpixel; ++i) EXPECT_NE(loader.program(i).id(), 0u);
}

TEST_F(GlPrograms, BrokenShaderReportsItsTrimmedLogEveryTime) {
    gl_render_data_loader loader(nullptr);
    gl_program slot;
    char const* const broken = "void main() { undeclared_thing = 1.0; }\n";
    // The second round shows that a failure isn't remembered: the error and the log line must come
    // again in full.
    for (int attempt = 0; attempt < 2; ++attempt) {
        test_support::log_lines log;
        std::string error;
        EXPECT_FALSE(link_gl_program(loader, "broken", {}, broken, broken, slot, &error));
        EXPECT_EQ(slot.id(), 0u);
        // Stops the test on an empty text, because error.back() below is undefined for an empty
        // string.
        ASSERT_FALSE(error.empty());
        EXPECT_NE(error.find("undeclared_thing"), std::string::npos) << error;
        EXPECT_TRUE(std::string("\r\n\t ").find(error.back()) == std::string::npos);
        EXPECT_TRUE(log.has("GL Shader 'broken.vert' compilation failed: " + error)) << attempt;
        EXPECT_FALSE(loader.shaders.count("broken.vert"));
    }
}

TEST_F(GlPrograms, ColouredSubpixelGlyphsAndAntialiasedLinesAreRefused) {
    gl_render_data_loader loader(nullptr);
    struct refused {
        char const* name;
        std::vector<std::string> defines;
        char const* vertex;
        char const* fragment;
        char const* message;
    } const cases[] = {
        {"a", {"COLORED", "SUBPIXEL_INTERP"}, gl_program_table()[gl_glyph].vertex_source,
         gl_program_table()[gl_glyph].fragment_source, "Cannot be colored and subpixel interpolated"},
        {"b", {"ANTIALIAS"}, gl_program_table()[gl_line].vertex_source,
         gl_program_table()[gl_line].fragment_source, "Not supported for regular lines"},
    };
    for (auto const& c : cases) {
        gl_program slot;
        std::string error;
        // The sources are the table's own, so the added defines are what makes the build fail. The
        // message is searched for, not compared, as the log may hold other text around it.
        EXPECT_FALSE(link_gl_program(loader, c.name, c.defines, c.vertex, c.fragment, slot, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(GlPrograms, ErrorNamesAndUnknownCodes) {
    // The last row, 0x0507, is a code without a name and must give an empty string.
    struct named {
        unsigned code;
        char const* name;
    } const cases[] = {
        {0x0500, "GL_INVALID_ENUM"},
        {0x0501, "GL_INVALID_VALUE"},
        {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},
        {0x0504, "GL_STACK_UNDERFLOW"},
        {0x0505, "GL_OUT_OF_MEMORY"},
        {0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION_EXT"},
        {0x8031, "GL_TABLE_TOO_LARGE"},
        {0x0507, ""},
    };
    for (auto const& c : cases) EXPECT_EQ(gl_error_name(c.code), c.name) << c.code;

    // A real error queued by the driver: one call takes it, the next finds none.
    test_support::log_lines log;
    gl_api.glEnable(0xFFFF);
    std::string error;
    EXPECT_TRUE(check_gl_error(&error));
    EXPECT_EQ(error, "GL_INVALID_ENUM");
    EXPECT_TRUE(log.has("glGetError: GL_INVALID_ENUM"));
    EXPECT_FALSE(check_gl_error(&error));
}

TEST_F(GlPrograms, UnknownCodeIsLoggedInDecimal) {
    auto const real = gl_api.glGetError.get();
    // The unary plus turns the captureless lambda into a plain function pointer, which the cast
    // needs. 0x1234 is 4096 + 512 + 48 + 4 = 4660, the number expected below.
    gl_api.glGetError.bind(reinterpret_cast<void*>(+[]() -> GLenum { return 0x1234; }));
    test_support::log_lines log;
    std::string error;
    EXPECT_TRUE(check_gl_error(&error));
    // Bound again before the checks: the stub reports an error on every call, so a draining loop
    // like the one in SetUp would never end.
    gl_api.glGetError.bind(reinterpret_cast<void*>(real));
    EXPECT_EQ(error, "Unknown Error (4660)");
    EXPECT_TRUE(log.has("glGetError, unknown: 4660"));
}

GLubyte const* old_version(GLenum name) {
    return reinterpret_cast<GLubyte const*>(name == GL_VERSION ? "3.3 (Compatibility Profile) Mesa" : "");
}

TEST_F(GlPrograms, AContextOlderThanFourOneIsRefusedWithTheReason) {
    auto const real = gl_api.glGetString.get();
    gl_api.glGetString.bind(reinterpret_cast<void*>(&old_version));
    gl_render_data data(std::make_shared<gl_render_data_loader>(nullptr));
    std::string error;
    // The result is kept, not asserted here, so that the real glGetString is bound again whatever
    // initialize returns.
    bool const initialized = data.initialize(&error);
    gl_api.glGetString.bind(reinterpret_cast<void*>(real));
    EXPECT_FALSE(initialized);
    EXPECT_EQ(error, "OpenGL 4.1 is not available (the context has 3.3 (Compatibility Profile) Mesa)");
}

TEST_F(GlPrograms, DebugOutputRegistersItsCallbackAndNamesMessages) {
    test_support::log_lines log;
    enable_gl_debug_output();
    EXPECT_TRUE(log.has("OpenGL: Registered debug callback"));
    // Called directly, not through the driver, so the lines don't depend on what Mesa reports.
    // Length 5 is "hello" without its terminator, and the notification severity must print as
    // Unknown.
    gl_debug_message_callback(GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_PERFORMANCE, 42,
                              GL_DEBUG_SEVERITY_NOTIFICATION, 5, "hello", nullptr);
    for (char const* line : {"OpenGL Debug Shader Compiler:", "  Severity: Unknown", "  Type: Performance",
                             "  Object ID: 42", "  Message: hello"})
        EXPECT_TRUE(log.has(line)) << line;
}

}  // namespace
