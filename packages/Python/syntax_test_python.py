# SYNTAX TEST partial-symbols "Packages/Python/Python.tmLanguage"
import os
# <- keyword.control.import

@property
# <- meta.function.decorator.python

def area(width, height=2):
# <- meta.function.python storage.type.function.python
#   ^^^^ entity.name.function.python
#        ^^^^^ variable.parameter.function.python
    """The area."""
#   ^^^^^^^^^^^^^^^ string.quoted.double.block.python
    return width * height  # product
#   ^^^^^^ keyword.control.flow.python
#                ^ keyword.operator.arithmetic.python
#                          ^^^^^^^^^ comment.line.number-sign.python


class Square(object):
# <- meta.class.python storage.type.class.python
#     ^^^^^^ entity.name.type.class.python
    size = 0x10 if True else None
#          ^^^^ constant.numeric.integer.hexadecimal.python
#               ^^ keyword.control.flow.python
#                  ^^^^ constant.language.python
#                            ^^^^ constant.language.python
