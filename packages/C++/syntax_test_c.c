// SYNTAX TEST "Packages/C++/C.tmLanguage"
#include <stdio.h>
// <- meta.preprocessor.c.include
//^^^^^^ meta.preprocessor.c.include keyword.control.import.include.c
//       ^^^^^^^^^ string.quoted.other.lt-gt.include.c

/* A block comment */
// <- comment.block.c punctuation.definition.comment.begin.c

static int count = 0x1F;
// <- storage.modifier.c
//     ^^^ storage.type.c
//                 ^^^^ constant.numeric.c

int main(int argc, char **argv) {
//  ^^^^ meta.function.c entity.name.function.c
//  @@@@ definition
    char const *text = "two\tlines\n";
//  ^^^^ storage.type.c
//                     ^^^^^^^^^^^^^^ string.quoted.double.c
//                         ^^ constant.character.escape.c
    if (argc > 1) return 1;
//  ^^ keyword.control.c
//                ^^^^^^ keyword.control.c
    return 0; // the end
//            ^^^^^^^^^^^ comment.line.double-slash.c++
}
