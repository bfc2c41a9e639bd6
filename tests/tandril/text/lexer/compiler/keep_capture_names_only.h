#pragma once
// A copy of a property-list grammar that the converter takes: capture groups
// with patterns of their own are not converted, so the copy keeps only their
// names. Run with test_support::run_python on the grammar's bytes.

inline constexpr char keep_capture_names_only[] = R"(
import plistlib, sys
def walk(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key.endswith('aptures') and isinstance(value, dict):
                for group in list(value):
                    capture = value[group]
                    if isinstance(capture, dict) and 'name' in capture: value[group] = {'name': capture['name']}
                    else: del value[group]
            walk(value)
    elif isinstance(node, list):
        for item in node: walk(item)
grammar = plistlib.loads(sys.stdin.buffer.read())
walk(grammar)
sys.stdout.buffer.write(plistlib.dumps(grammar))
)";
