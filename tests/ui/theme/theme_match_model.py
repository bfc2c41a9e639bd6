# A model of theme rule matching, written from the matching rules: rules
# are found through the control's class ids in order, each id's rules in
# load order; a rule passes its class test (two classes in order, three
# exactly), its attribute mask and its parent selectors (nearest matching
# ancestors, innermost parent first); a later item for a property replaces
# the earlier.
#
# stdin: one JSON object {"rules": [...], "controls": [...]}; a rule is
# {"classes": [names], "mask": int, "value": int, "parents": [selector],
# "props": {name: int}}, a selector {"classes", "mask", "value"}; a control
# is {"classes": [names], "bits": int, "parent": index or -1}, parents
# before children. stdout: one JSON list per control of [name, value]
# pairs in the order their properties were first written.
import json
import sys


def classes_pass(selector_classes, classes):
    n = len(selector_classes)
    if n == 0:
        return True
    if n == 1:
        return selector_classes[0] in classes
    if n == 2:
        r0, r1 = selector_classes
        pairs = [(0, 1), (1, 2), (0, 2)]
        return any(j < len(classes) and classes[i] == r0 and classes[j] == r1 for i, j in pairs)
    return classes == selector_classes


def attributes_pass(selector, bits):
    return bits & selector["mask"] == selector["value"]


def parents_pass(rule, controls, index):
    at = index
    for p in reversed(rule["parents"]):
        x = controls[at]["parent"]
        while x != -1:
            c = controls[x]
            if attributes_pass(p, c["bits"]) and classes_pass(p["classes"], c["classes"]):
                break
            x = c["parent"]
        if x == -1:
            return False
        at = x
    return True


def match(rules, controls, index):
    control = controls[index]
    written = {}
    order = []
    for d in control["classes"]:
        for rule in rules:
            if rule["classes"][0] != d:
                continue
            if len(rule["classes"]) > 1 and not classes_pass(rule["classes"], control["classes"]):
                continue
            if not attributes_pass(rule, control["bits"]):
                continue
            if not parents_pass(rule, controls, index):
                continue
            for name, v in rule["props"].items():
                if name not in written:
                    order.append(name)
                written[name] = v
    return [[name, written[name]] for name in order]


def main():
    for line in sys.stdin:
        case = json.loads(line)
        print(json.dumps([match(case["rules"], case["controls"], i) for i in range(len(case["controls"]))]))


main()
