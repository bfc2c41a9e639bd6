// SYNTAX TEST "Packages/C++/C++.tmLanguage"
#include <vector>
// <- meta.preprocessor.c.include
//^^^^^^ meta.preprocessor.c.include keyword.control.import.include.c

namespace geometry {
// <- meta.namespace-block.c++ storage.type.c++
//        ^^^^^^^^ entity.name.type.c++

class Shape {
// <- meta.class-struct-block.c++ storage.type.c++
//    ^^^^^ entity.name.type.c++
public:
// <- storage.modifier.public.c++
    virtual ~Shape() = default;
//  ^^^^^^^ storage.modifier.virtual.c++
};

template <typename T>
// <- storage.type.template.c++
T twice(T value) { return value + value; }
//                 ^^^^^^ keyword.control.c

}  // namespace geometry
// ^^^^^^^^^^^^^^^^^^^^^ comment.line.double-slash.c++
