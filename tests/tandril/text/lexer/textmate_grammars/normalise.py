"""Writes TextMate grammars (JSON) as property lists the .tmLanguage converter
takes, and the same rules as JSON for the reference tokenizer, rewriting what
the converter refuses as scripts/normalise_grammar.py does and recording each
change in removed.txt.
Usage: normalise.py GRAMMAR_DIR OUT_DIR"""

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
    for language in LANGUAGES:
        with open("%s/%s.json" % (source, language), encoding="utf-8") as f:
            grammar = json.load(f)
        removed = []
        grammar = normalise(grammar, removed)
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
