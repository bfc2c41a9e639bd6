// SYNTAX TEST "Packages/Swift/Swift.tmLanguage"
import Foundation
// <- keyword.declaration.swift
func greet(name: String) -> String {
// <- storage.type.function.swift
//   ^^^^^ entity.name.function.swift
    let count = 42 // answer
//  ^^^ keyword.declaration.swift
//              ^^ constant.numeric.swift
//                 ^^^^^^^^^ comment.line.double-slash.swift
    return "Hello, \(name) \n"
//  ^^^^^^ keyword.statement.swift
//         ^^^^^^^^ string.quoted.double.swift
//                         ^^ constant.character.escape.swift
}
/* block */
// <- comment.block.swift
