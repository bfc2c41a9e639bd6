// The reference tokens of a sample: vscode-textmate over vscode-oniguruma
// with the normalised grammars (every *.json of GRAMMAR_DIR, found by scope
// name). One line of output per sample line: runs "count:scopes" joined by
// tabs, counts in code points, the line break left out.
// With MODE "anchored" every search may match \A and \G, as the editor's
// lexer reads them (the line is the search string and \G the search start).
//   node reference_tokens.js NPM_DIR GRAMMAR_DIR SCOPE SAMPLE MODE
'use strict';
const fs = require('fs');
const path = require('path');
const Module = require('module');

const [npm, grammars, rootScope, sample, mode] = process.argv.slice(2);
const modules = path.resolve(npm, 'node_modules');
const mainPath = path.join(modules, 'vscode-textmate', 'release', 'main.js');

function loadTextmate() {
  if (mode !== 'anchored') return require(mainPath);
  const from = 'resolveAnchors(e,t){return this.hasAnchor';
  let source = fs.readFileSync(mainPath, 'utf8');
  if (!source.includes(from)) throw new Error('vscode-textmate: anchor resolution not found');
  source = source.replace(from, 'resolveAnchors(e,t){e=t=!0;return this.hasAnchor');
  const m = new Module(mainPath, module);
  m.filename = mainPath;
  m.paths = Module._nodeModulePaths(path.dirname(mainPath));
  m._compile(source, mainPath);
  return m.exports;
}

async function main() {
  const textmate = loadTextmate();
  const oniguruma = require(path.join(modules, 'vscode-oniguruma'));
  const wasm = fs.readFileSync(path.join(modules, 'vscode-oniguruma', 'release', 'onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const byScope = {};
  for (const name of fs.readdirSync(grammars)) {
    if (!name.endsWith('.json')) continue;
    const file = path.join(grammars, name);
    const grammar = JSON.parse(fs.readFileSync(file, 'utf8'));
    if (grammar.scopeName) byScope[grammar.scopeName] = file;
  }
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (text) => new oniguruma.OnigString(text),
    }),
    loadGrammar: async (scope) =>
      byScope[scope] ? textmate.parseRawGrammar(fs.readFileSync(byScope[scope], 'utf8'), byScope[scope]) : null,
  });
  const grammar = await registry.loadGrammar(rootScope);
  const text = fs.readFileSync(sample, 'utf8');
  const lines = text.split('\n');
  if (lines.length && lines[lines.length - 1] === '') lines.pop();
  let stack = textmate.INITIAL;
  const out = [];
  for (const line of lines) {
    const result = grammar.tokenizeLine(line, stack);
    stack = result.ruleStack;
    const runs = [];
    for (const token of result.tokens) {
      const count = Array.from(line.substring(token.startIndex, Math.min(token.endIndex, line.length))).length;
      if (count === 0) continue;
      const scopes = token.scopes.join(' ');
      if (runs.length && runs[runs.length - 1][1] === scopes) runs[runs.length - 1][0] += count;
      else runs.push([count, scopes]);
    }
    out.push(runs.map((r) => r[0] + ':' + r[1]).join('\t'));
  }
  process.stdout.write(out.join('\n') + '\n');
}

main().catch((error) => {
  process.stderr.write(String(error && error.stack || error) + '\n');
  process.exit(1);
});
