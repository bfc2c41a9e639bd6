"""Writes TextMate grammars (JSON) as property lists the .tmLanguage converter
takes, and the same rules as JSON for the reference tokenizer, rewriting what
the converter refuses as scripts/normalise_grammar.py does and recording each
change in removed.txt. The same rules with their begin/while rules kept go
to OUT_DIR/as-written, for the reference to tell what the grammar means
where the rewrite of those rules changes it.
Usage: normalise.py GRAMMAR_DIR OUT_DIR"""

import copy
import json
import os
import plistlib
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../../../scripts"))
from normalise_grammar import normalise  # noqa: E402

LANGUAGES = ["ruby", "perl", "shellscript", "make", "css", "lua", "go", "rust", "markdown", "php", "latex", "diff"]


def main():
    source, target = sys.argv[1], sys.argv[2]
    log = []
    os.makedirs(target + "/as-written", exist_ok=True)
    for language in LANGUAGES:
        with open("%s/%s.json" % (source, language), encoding="utf-8") as f:
            read = json.load(f)
        written = normalise(copy.deepcopy(read), [], keep_while=True)
        written.setdefault("name", language)
        with open("%s/as-written/%s.json" % (target, language), "w", encoding="utf-8") as f:
            json.dump(written, f)
        removed = []
        grammar = normalise(read, removed)
        grammar.setdefault("name", language)
        with open("%s/%s.tmLanguage" % (target, language), "wb") as f:
            plistlib.dump(grammar, f)
        # The same rules for the reference tokenizer.
        with open("%s/%s.json" % (target, language), "w", encoding="utf-8") as f:
            json.dump(grammar, f)
        log += ["%s: %s" % (language, line) for line in removed]
    with open(target + "/removed.txt", "w", encoding="utf-8") as f:
        f.write("\n".join(log) + "\n")


main()
