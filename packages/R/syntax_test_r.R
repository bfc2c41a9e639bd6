# SYNTAX TEST "Packages/R/R.tmLanguage"
square <- function(x) x^2  # power
#      ^^ keyword.operator.assignment.r
#         ^^^^^^^^ keyword.control.r
#                          ^^^^^^^ comment.line.number-sign.r
names <- c("a", "b")
#          ^^^ string.quoted.double.r
