#!/usr/bin/env python3
"""The administrative template against the programs' table of policies.

usage: policy_template_test.py POLICY_TABLE_PROGRAM ADMX_FOLDER

Checks the structure the ADMX/ADML format requires (namespaces, revisions,
every string, presentation, category and supportedOn reference resolved),
that the template describes every policy of the table and no other, under
the key the programs read, with values of the type they read, and that each
value the template can write decides what its text says (asked of the
programs' own decision through POLICY_TABLE_PROGRAM).
"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

NS = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"
KEY = r"Software\Policies\Sealmoor"
REFERENCE = re.compile(r"^\$\((string|presentation)\.([^)]+)\)$")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def tag(name):
    return "{%s}%s" % (NS, name)


def local(element):
    return element.tag.split("}", 1)[-1]


def revision(text):
    return tuple(int(part) for part in text.split("."))


def decide(program, name, value):
    return subprocess.run([program, name, value], check=True, capture_output=True, text=True).stdout.strip()


def main():
    program, folder = sys.argv[1], sys.argv[2]
    table = {}
    for line in subprocess.run([program], check=True, capture_output=True, text=True).stdout.splitlines():
        name, kind = line.split()
        table[name] = kind
    check(len(table) > 0, "the programs' table of policies is empty")

    admx_path = folder + "/Sealmoor.admx"
    adml_path = folder + "/en-US/Sealmoor.adml"
    admx = ET.parse(admx_path).getroot()
    adml = ET.parse(adml_path).getroot()

    # Roots, namespaces and revisions.
    check(admx.tag == tag("policyDefinitions"), "ADMX root is %s, not policyDefinitions in %s" % (admx.tag, NS))
    check(adml.tag == tag("policyDefinitionResources"),
          "ADML root is %s, not policyDefinitionResources in %s" % (adml.tag, NS))
    for path, root in ((admx_path, admx), (adml_path, adml)):
        check(root.get("schemaVersion") == "1.0", "%s: schemaVersion is not 1.0" % path)
        check(re.fullmatch(r"\d+\.\d+", root.get("revision", "")) is not None, "%s: no revision" % path)
        text = open(path, encoding="utf-8").read()
        for prefix, uri in (("xsd", "http://www.w3.org/2001/XMLSchema"),
                            ("xsi", "http://www.w3.org/2001/XMLSchema-instance")):
            check('xmlns:%s="%s"' % (prefix, uri) in text, "%s: namespace %s is not declared" % (path, prefix))
    target = admx.find(tag("policyNamespaces") + "/" + tag("target"))
    if check(target is not None, "ADMX: no policyNamespaces/target"):
        check(target.get("prefix") and target.get("namespace"), "ADMX: the target lacks prefix or namespace")
    usings = {u.get("prefix") for u in admx.iter(tag("using"))}
    resources = admx.find(tag("resources"))
    if check(resources is not None and resources.get("minRequiredRevision"), "ADMX: no resources minRequiredRevision"):
        check(revision(resources.get("minRequiredRevision")) <= revision(adml.get("revision", "0.0")),
              "ADML revision is older than the ADMX requires")

    # What the ADML holds.
    strings = {s.get("id"): (s.text or "") for s in adml.iter(tag("string"))}
    presentations = {p.get("id"): p for p in adml.iter(tag("presentation"))}
    check(adml.find(tag("resources") + "/" + tag("stringTable")) is not None, "ADML: no stringTable")
    for identifier, text in strings.items():
        check(text.strip() != "", "ADML: string %s is empty" % identifier)

    # Every reference of the ADMX resolved in the ADML, and nothing left over.
    used = {"string": set(), "presentation": set()}
    for element in admx.iter():
        for attribute, value in element.attrib.items():
            if "$(" not in value:
                continue
            match = REFERENCE.match(value)
            if not check(match is not None, "ADMX: malformed reference %s in %s" % (value, local(element))):
                continue
            kind, identifier = match.groups()
            used[kind].add(identifier)
            known = strings if kind == "string" else presentations
            check(identifier in known, "ADMX: %s.%s is not in the ADML" % (kind, identifier))
    for identifier in sorted(set(strings) - used["string"]):
        failures.append("ADML: string %s is not used by the ADMX" % identifier)
    for identifier in sorted(set(presentations) - used["presentation"]):
        failures.append("ADML: presentation %s is not used by the ADMX" % identifier)

    # Categories and supportedOn references.
    def resolved(ref, defined):
        if ":" in ref:
            return ref.split(":", 1)[0] in usings
        return ref in defined

    categories = {c.get("name") for c in admx.iter(tag("category"))}
    supported = {d.get("name") for d in admx.iter(tag("definition"))}
    for parent in admx.iter(tag("parentCategory")):
        check(resolved(parent.get("ref", ""), categories), "ADMX: category %s is not defined" % parent.get("ref"))
    for policy in admx.iter(tag("policy")):
        name = policy.get("name")
        refs = policy.findall(tag("supportedOn"))
        check(len(refs) == 1 and resolved(refs[0].get("ref", ""), supported),
              "ADMX: policy %s has no defined supportedOn" % name)

    # The policies against the programs' table.
    described = {}
    names = []
    for policy in admx.iter(tag("policy")):
        name = policy.get("name")
        names.append(name)
        check(policy.get("class") in ("Machine", "User", "Both"), "policy %s: class %s" % (name, policy.get("class")))
        check(policy.get("key", "").lower() == KEY.lower(), "policy %s: key %s, not %s" % (name, policy.get("key"), KEY))
        elements = policy.find(tag("elements"))
        element_ids = []
        if policy.get("valueName"):
            values = []
            for state in ("enabledValue", "disabledValue"):
                node = policy.find(tag(state) + "/" + tag("decimal"))
                if check(node is not None, "policy %s: no decimal %s" % (name, state)):
                    values.append((state, node.get("value")))
            described.setdefault(policy.get("valueName"), []).append(("number", name, values))
        if elements is not None:
            for element in elements:
                element_ids.append(element.get("id"))
                check(element.get("key") in (None, policy.get("key")), "policy %s: an element under another key" % name)
                value_name = element.get("valueName")
                if local(element) == "enum":
                    items = []
                    for item in element.findall(tag("item")):
                        text = item.find(tag("value") + "/" + tag("string"))
                        number = item.find(tag("value") + "/" + tag("decimal"))
                        if text is not None:
                            items.append(("string", text.text or ""))
                        elif number is not None:
                            items.append(("decimal", number.get("value")))
                    kinds = {kind for kind, _ in items}
                    check(len(kinds) == 1, "policy %s: enum %s mixes or lacks value kinds" % (name, value_name))
                    kind = "text" if kinds == {"string"} else "number"
                    described.setdefault(value_name, []).append((kind, name, [v for _, v in items]))
                elif local(element) == "text":
                    described.setdefault(value_name, []).append(("text", name, None))
                elif local(element) == "decimal":
                    described.setdefault(value_name, []).append(("number", name, None))
                else:
                    failures.append("policy %s: element %s of a kind the programs do not read" % (name, local(element)))
        # Presentation controls for exactly the policy's elements.
        presentation = policy.get("presentation")
        if element_ids:
            match = REFERENCE.match(presentation or "")
            if check(match is not None, "policy %s: elements without a presentation" % name):
                controls = presentations.get(match.group(2))
                if controls is not None:
                    refs = sorted(control.get("refId") for control in controls)
                    check(refs == sorted(element_ids),
                          "policy %s: presentation controls %s for elements %s" % (name, refs, sorted(element_ids)))
        else:
            check(presentation is None, "policy %s: a presentation without elements" % name)
    check(len(names) == len(set(names)), "ADMX: a policy name is used twice")

    for value_name in sorted(set(table) - set(described)):
        failures.append("the programs read %s, which the template does not describe" % value_name)
    for value_name in sorted(set(described) - set(table)):
        failures.append("the template describes %s, which the programs do not read" % value_name)

    # Each value the template writes: of the type read, deciding what it says.
    for value_name, writers in sorted(described.items()):
        if value_name not in table:
            continue
        check(len(writers) == 1, "%s is written by more than one policy or element" % value_name)
        kind, policy, values = writers[0]
        if not check(kind == table[value_name], "policy %s writes %s as %s; the programs read %s"
                     % (policy, value_name, kind, table[value_name])):
            continue
        if kind == "text":
            check(values and len(values) == len(set(values)), "policy %s: no distinct choices" % policy)
            for value in values or []:
                decided = decide(program, value_name, value)
                check(decided == value.strip().lower(),
                      "policy %s: choice %r decides %s for %s" % (policy, value, decided, value_name))
        else:
            wanted = {"enabledValue": "on", "disabledValue": "off"}
            for state, value in values or []:
                decided = decide(program, value_name, value)
                check(decided == wanted[state], "policy %s: %s %s decides %s" % (policy, state, value, decided))

    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        return 1
    print("the template describes %s, as the programs read them" % ", ".join(sorted(table)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
