// Times the reference tokenizer (see reference_registry.js) over samples:
// prints the seconds of each of TIMES passes over all of them. "warm"
// passes reuse one compiled grammar after an untimed first pass; "cold"
// passes load and compile the grammar anew each time.
//   node reference_speed.js NPM_DIR GRAMMAR_DIR SCOPE MODE TIMES SAMPLE...
'use strict';
const { referenceTokenizer, sampleLines } = require('./reference_registry.js');

async function main() {
  const [npm, grammars, scope, mode, times, ...samples] = process.argv.slice(2);
  const { textmate, newRegistry } = await referenceTokenizer(npm, grammars, false);
  const texts = samples.map(sampleLines);
  const pass = (grammar) => {
    for (const lines of texts) {
      let stack = textmate.INITIAL;
      for (const line of lines) stack = grammar.tokenizeLine2(line, stack).ruleStack;
    }
  };
  let warm = null;
  if (mode === 'warm') {
    warm = await newRegistry().loadGrammar(scope);
    pass(warm);
  }
  for (let i = 0; i < Number(times); ++i) {
    const start = process.hrtime.bigint();
    pass(warm || (await newRegistry().loadGrammar(scope)));
    process.stdout.write(Number(process.hrtime.bigint() - start) / 1e9 + '\n');
  }
}

main().catch((error) => {
  process.stderr.write(String((error && error.stack) || error) + '\n');
  process.exit(1);
});
