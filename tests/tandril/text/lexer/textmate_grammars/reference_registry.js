// vscode-textmate over vscode-oniguruma from NPM_DIR, with the normalised
// grammars of GRAMMAR_DIR (every *.json, found by scope name). With
// `anchored`, every search may match \A, as the editor's lexer reads it
// (the line is the search string, so \A is each line's start).
'use strict';
const fs = require('fs');
const path = require('path');
const Module = require('module');

function loadTextmate(modules, anchored) {
  const mainPath = path.join(modules, 'vscode-textmate', 'release', 'main.js');
  if (!anchored) return require(mainPath);
  const from = 'resolveAnchors(e,t){return this.hasAnchor';
  let source = fs.readFileSync(mainPath, 'utf8');
  if (!source.includes(from)) throw new Error('vscode-textmate: anchor resolution not found');
  source = source.replace(from, 'resolveAnchors(e,t){e=!0;return this.hasAnchor');
  const m = new Module(mainPath, module);
  m.filename = mainPath;
  m.paths = Module._nodeModulePaths(path.dirname(mainPath));
  m._compile(source, mainPath);
  return m.exports;
}

// { textmate, newRegistry() }: a registry makes and compiles each grammar anew.
async function referenceTokenizer(npm, grammars, anchored) {
  const modules = path.resolve(npm, 'node_modules');
  const textmate = loadTextmate(modules, anchored);
  const oniguruma = require(path.join(modules, 'vscode-oniguruma'));
  const wasm = fs.readFileSync(path.join(modules, 'vscode-oniguruma', 'release', 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const byScope = {};
  for (const name of fs.readdirSync(grammars)) {
    if (!name.endsWith('.json')) continue;
    const file = path.join(grammars, name);
    const grammar = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (grammar.scopeName) byScope[grammar.scopeName] = fs.readFileSync(file, 'utf8');
  }
  const onigLib = Promise.resolve({
    createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
    createOnigString: (text) => new oniguruma.OnigString(text),
  });
  const newRegistry = () => new textmate.Registry({
    onigLib,
    loadGrammar: async (scope) => (byScope[scope] ? textmate.parseRawGrammar(byScope[scope], scope + '.json') : null),
  });
  return { textmate, newRegistry };
}

function sampleLines(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  return lines;
}

module.exports = { referenceTokenizer, sampleLines };
