// SYNTAX TEST "Packages/C#/C#.corvane-syntax"
using System.Text;
// <- keyword.other.using.cs
//    ^^^^^^^^^^^ entity.name.namespace.cs
namespace Corvane.Samples;
// <- keyword.other.namespace.cs
//        ^^^^^^^^^^^^^^^ entity.name.namespace.cs
#region Helpers
// <- meta.preprocessor.cs punctuation.definition.preprocessor.cs
//^^^^^ keyword.other.preprocessor.cs
[Serializable]
// <- meta.attribute.cs punctuation.definition.attribute.begin.cs
public sealed class Tally
// <- storage.modifier.cs
//            ^^^^^ storage.type.cs
//                  ^^^^^ entity.name.type.cs
{
    public static int Count(string text, int limit = 0x10) /* sum */
//                ^^^ storage.type.primitive.cs
//                    ^^^^^ entity.name.function.cs
//                                                   ^^^^ constant.numeric.cs
//                                                         ^^^^^^^^^ comment.block.cs
    {
        var path = @"C:\dir\""name""";
//                 ^^^^^^^^^^^^^^^^^^ string.quoted.double.verbatim.cs
//                          ^^ constant.character.escape.cs
        var line = $"{text.Length} chars\n";
//                 ^^ string.quoted.double.interpolated.cs punctuation.definition.string.begin.cs
//                   ^^^^^^^^^^^^^ meta.interpolation.cs - string
//                                ^^^^^^ string.quoted.double.interpolated.cs
//                                      ^^ constant.character.escape.cs
        if (text == null) return -1; // none
//      ^^ keyword.control.cs
//                  ^^^^ constant.language.null.cs
//                                   ^^^^^^^ comment.line.double-slash.cs
        return text.Length + 'x';
//                           ^^^ string.quoted.single.cs
    }
}
#endregion
