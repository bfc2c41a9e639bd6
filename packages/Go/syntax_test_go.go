// SYNTAX TEST "Packages/Go/Go.tmLanguage"
package main
// <- keyword.package.go

import "fmt"
// <- keyword.import.go
//     ^^^^^ string.quoted.double.go

func main() {
// <- keyword.function.go
//   ^^^^ entity.name.function
//   @@@@ definition
    x := 3 // three
//    ^^ keyword.operator.assignment.go
//       ^ constant.numeric.integer.go
//         ^^^^^^^^ comment.line.double-slash.go
    fmt.Println(x)
}
