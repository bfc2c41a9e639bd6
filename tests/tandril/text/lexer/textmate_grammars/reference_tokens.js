// The reference tokens of a sample (see reference_registry.js). One line of
// output per sample line: runs "count:scopes" joined by tabs, counts in code
// points, the line break left out. MODE is "plain", "anchored", or
// "written": the grammar as written, its begin/while rules kept (from
// GRAMMAR_DIR/as-written).
//   node reference_tokens.js NPM_DIR GRAMMAR_DIR SCOPE SAMPLE MODE
'use strict';
const path = require('path');
const { referenceTokenizer, sampleLines } = require('./reference_registry.js');

async function main() {
  const [npm, grammars, scope, sample, mode] = process.argv.slice(2);
  const folder = mode === 'written' ? path.join(grammars, 'as-written') : grammars;
  const { textmate, newRegistry } = await referenceTokenizer(npm, folder, mode === 'anchored');
  const grammar = await newRegistry().loadGrammar(scope);
  let stack = textmate.INITIAL;
  const out = [];
  for (const line of sampleLines(sample)) {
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
  process.stderr.write(String((error && error.stack) || error) + '\n');
  process.exit(1);
});
