// SYNTAX TEST "Packages/JavaScript/TypeScript.tmLanguage"
interface Shape { area(): number; }
// <- meta.class.ts storage.type.interface.ts
//        ^^^^^ entity.name.type.class.ts
//                        ^^^^^^ support.type.primitive.ts
let size: number = 3;
// <- storage.type.ts
//        ^^^^^^ support.type.primitive.ts
//                 ^ constant.numeric.decimal.ts
