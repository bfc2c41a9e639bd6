# SYNTAX TEST "Packages/Perl/Perl.tmLanguage"
use strict;
# <- keyword.control.perl
my $name = "world"; # greet
#  ^^^^^ variable.other.readwrite.global.perl
#          ^^^^^^^ string.quoted.double.perl
#                   ^^^^^^^ comment.line.number-sign.perl
sub greet { return 1; }
# <- storage.type.sub.perl
#   ^^^^^ entity.name.function.perl
