// SYNTAX TEST "Packages/JavaScript/TypeScriptReact.tmLanguage"
const view: JSX.Element = <span title="t">{1}</span>;
// <- storage.type.tsx
//                         ^^^^ entity.name.tag.tsx
//                              ^^^^^ entity.other.attribute-name.tsx
