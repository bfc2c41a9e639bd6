// SYNTAX TEST "Packages/Groovy/Groovy.tmLanguage"
def greet(String name) {
// <- storage.type.def.groovy
    return "hi $name"
//  ^^^^^^ keyword.control.groovy
//         ^^^^^^^^^^ string.quoted.double.groovy
}
