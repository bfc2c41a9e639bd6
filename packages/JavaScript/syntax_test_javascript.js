// SYNTAX TEST "Packages/JavaScript/JavaScript.tmLanguage"
const answer = 42;
// <- storage.type.js
//    ^^^^^^ variable.other.readwrite.js
//             ^^ constant.numeric.decimal.js
function greet(name) {
// <- storage.type.function.js
//       ^^^^^ entity.name.function.js
//             ^^^^ variable.parameter.js
  return `hi ${name}`;
//^^^^^^ keyword.control.flow.js
//       ^^^^ string.template.js
}
const view = <div className="x">{answer}</div>;
//            ^^^ entity.name.tag.js
//                ^^^^^^^^^ entity.other.attribute-name.js
