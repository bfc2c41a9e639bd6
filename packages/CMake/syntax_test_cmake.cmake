# SYNTAX TEST "Packages/CMake/CMake.corvane-syntax"
cmake_minimum_required(VERSION 3.25) # the floor
# <- variable.function.cmake
#                     ^ punctuation.section.arguments.begin.cmake
#                              ^^^^ constant.numeric.cmake
#                                    ^^^^^^^^^^^ comment.line.number-sign.cmake
function(add_tool name)
# <- keyword.other.definition.cmake
#        ^^^^^^^^ entity.name.function.cmake
  if(NOT DEFINED ${name}_SOURCES AND ON)
# ^^ keyword.control.cmake
#    ^^^ keyword.operator.cmake
#                ^^^^^^^ variable.other.readwrite.cmake
#                                    ^^ constant.language.boolean.cmake
    message(STATUS "building ${name} in $ENV{HOME}\n")
#                  ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.double.cmake
#                            ^^^^^^^ variable.other.readwrite.cmake
#                                       ^^^^^^^^^^ variable.other.readwrite.cmake
#                                                 ^^ constant.character.escape.cmake
  endif()
# ^^^^^ keyword.control.cmake
  target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
#                                        ^^^^^^^^^^^^^^^^^^^^^^ meta.generator-expression.cmake
endfunction()
set(text [==[ a ]] bracket ]==])
#        ^^^^^^^^^^^^^^^^^^^^^^ string.quoted.bracket.cmake
#[[ a bracket
comment ]]
# <- comment.block.bracket.cmake
