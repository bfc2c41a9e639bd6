// SYNTAX TEST "Packages/Rust/Rust.tmLanguage"
/// Adds two numbers.
// <- comment.line.documentation.rust
pub fn add(a: i32, b: i32) -> i32 {
// <- storage.modifier.visibility.rust
//  ^^ keyword.other.fn.rust
//     ^^^ entity.name.function.rust
//            ^^^ storage.type.core.rust
    let mut total = a + b; // sum
//  ^^^ keyword.other.rust
//      ^^^ storage.modifier.mut.rust
//                         ^^^^^^ comment.line.double-slash.rust
    println!("{} {}", total, 0x1F);
//  ^^^^^^^^ support.function.std.rust
//           ^^^^^^^ string.quoted.double.rust
//                           ^^^^ constant.numeric.integer.hexadecimal.rust
    if total > 10 { return true as i32; }
//  ^^ keyword.control.rust
//                         ^^^^ constant.language.boolean.rust
    total
}
