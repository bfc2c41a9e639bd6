# SYNTAX TEST "Packages/CoffeeScript/CoffeeScript.tmLanguage"
square = (x) -> x * x  # power
# <- meta.function.coffee entity.name.function.coffee
#            ^^ storage.type.function.coffee
#                      ^^^^^^^ comment.line.number-sign.coffee
