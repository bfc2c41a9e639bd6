// SYNTAX TEST "Packages/Kotlin/Kotlin.corvane-syntax"
package org.corvane.samples
// <- keyword.other.import.kotlin
//      ^^^^^^^^^^^^^^^^^^^ entity.name.namespace.kotlin
@JvmInline
// <- meta.annotation.kotlin storage.type.annotation.kotlin
data class Point(val x: Int, val y: Int)
// <- storage.modifier.kotlin
//   ^^^^^ storage.type.kotlin
//         ^^^^^ entity.name.type.kotlin
//               ^^^ storage.type.variable.kotlin
fun String.shout(times: Int = 0x2): String { /* a /* nested */ comment */
// <- storage.type.function.kotlin
//  ^^^^^^ entity.name.type.receiver.kotlin
//         ^^^^^ entity.name.function.kotlin
//                            ^^^ constant.numeric.kotlin
//                                           ^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.block.kotlin
    val label = "$this has ${length + 1} chars\n"
//              ^ string.quoted.double.kotlin punctuation.definition.string.begin.kotlin
//               ^^^^^ variable.other.template.kotlin
//                         ^^^^^^^^^^^^^ meta.template.expression.kotlin - string
//                                            ^^ constant.character.escape.kotlin
    return if (times > 1) """raw $label""" else null // done
//  ^^^^^^ keyword.control.kotlin
//                        ^^^^^^^^^^^^^^^^ string.quoted.triple.kotlin
//                               ^^^^^^ variable.other.template.kotlin
//                                              ^^^^ constant.language.null.kotlin
//                                                       ^^^^^^^ comment.line.double-slash.kotlin
}
