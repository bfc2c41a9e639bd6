# SYNTAX TEST "Packages/Ruby/Ruby.tmLanguage"
class Greeter < Base
# <- keyword.control.class.ruby
#     ^^^^^^^ entity.name.type.class.ruby
  def greet(name)
# ^^^ keyword.control.def.ruby
#     ^^^^^ entity.name.function.ruby
    puts "hi #{name}" # greet
#        ^^^^ string.quoted.double.ruby
#                     ^^^^^^^ comment.line.number-sign.ruby
  end
end
