# SYNTAX TEST partial-symbols "Packages/ShellScript/Shell-Unix-Bash.tmLanguage"
#!/bin/sh
name="world"
#    ^^^^^^^ string.quoted.double.shell
if [ -n "$name" ]; then
# <- keyword.control.shell
#        ^^^^^ variable.other.normal.shell
    echo "hello, ${name}"  # greet
#                ^^^^^^^ variable.other.bracket.shell
#                          ^^^^^^^ comment.line.number-sign.shell
fi
# <- keyword.control.shell
greet() {
# <- meta.function.shell entity.name.function.shell
    local count=$((1 + 2))
#   ^^^^^ storage.modifier.shell
}
