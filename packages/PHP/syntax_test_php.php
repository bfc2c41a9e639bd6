<!-- SYNTAX TEST "Packages/PHP/PHP.tmLanguage" -->
<?php
// <- punctuation.section.embedded.begin.php
function total(array $items): int {
// <- storage.type.function.php
//       ^^^^^ entity.name.function.php
//                   ^^^^^^ variable.other.php
    $sum = 0; // running sum
//  ^^^^ variable.other.php
//            ^^^^^^^^^^^^^^ comment.line.double-slash.php
    foreach ($items as $item) { $sum += $item; }
//  ^^^^^^^ keyword.control.foreach.php
    echo "Total: $sum\n";
//  ^^^^ support.function.construct.output.php
//       ^^^^^^^^^^^^^^^ string.quoted.double.php
    return $sum;
//  ^^^^^^ keyword.control.return.php
}
?>
<p>done</p>
<!-- <- meta.tag.structure.p.start.html -->
