// SYNTAX TEST "Packages/Java/Java.tmLanguage"
package org.example;
// <- keyword.other.package.java
public class Greeter {
// <- storage.modifier.java
//     ^^^^^ storage.modifier.java
//           ^^^^^^^ entity.name.type.class.java
//           @@@@@@@ definition
    private static final String NAME = "world";
//                       ^^^^^^ storage.type.java
//                                     ^^^^^^^ string.quoted.double.java
    /** Says hello. */
//  ^^^^^^^^^^^^^^^^^^ comment.block.java
    public int count() { return 42; }
//             @@@@@ definition
//                       ^^^^^^ keyword.control.java
//                              ^^ constant.numeric
}
