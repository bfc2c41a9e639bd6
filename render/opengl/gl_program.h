#pragma once
// One linked GL program and the locations of its uniforms, each looked up
// once (also when the program has no such uniform).

#include <cstdint>
#include <string>
#include <unordered_map>

class gl_program {
public:
    gl_program() = default;
    ~gl_program();
    gl_program(gl_program const&) = delete;
    gl_program& operator=(gl_program const&) = delete;

    unsigned id() const { return program_id; }
    // Deletes the program held before and forgets its locations.
    void reset(unsigned new_id = 0);

    void use() const;
    int uniform_location(std::string const& name);
    void set_uniform(std::string const& name, float v);
    void set_uniform(std::string const& name, float x, float y);
    void set_uniform(std::string const& name, float x, float y, float z, float w);
    void set_uniform(std::string const& name, int v);
    void set_uniform(std::string const& name, unsigned v);
    // A packed colour (red in the low byte), each byte / 255; red, green and
    // blue times alpha when premultiply is set.
    void set_uniform_color(std::string const& name, uint32_t colour, bool premultiply);

private:
    unsigned program_id = 0;
    std::unordered_map<std::string, int> locations;
};
