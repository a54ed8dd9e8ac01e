#!/usr/bin/env python3
"""The JSON report of real mods against its schema, docs/report-schema.json.

Copies a few mods of ../shared/mods to a temporary folder, runs the CLI over
each with --report FILE.json (and FILE.csv, to compare), and checks that:
  - every report validates against the schema (python3-jsonschema, draft 2020-12);
  - each creature's columns are the CSV's row, key by key, as JSON numbers and strings;
  - each breakdown's results, truncated, are the computed columns, and its
    bonus rows, working damage and unrated abilities are those --explain prints;
  - the schema refuses reports broken in the ways a writer could break them.

  json_report_schema_test.py CLI SCHEMA MODS_DIR
"""
import copy
import csv
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

import jsonschema

# (mod, extra options): levels outside 1-7, refusals and pieces, patches only, balancing.
RUNS = [
    ("wake-of-gods", []),
    ("courtyard", []),
    ("graphics-balance-music", []),
    ("forge2k", ["--balance"]),
]

NUMBER_COLUMNS = {"line", "level", "fightValue", "fightValue_computed", "aiValue",
                  "aiValue_computed", "ratio"}

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def run_cli(cli, folder, mod, options):
    args = [cli, "--dry-run", *options, "--mod", mod]
    done = subprocess.run(args, cwd=folder, capture_output=True, text=True,
                          env={**os.environ, "HOME": folder, "XDG_CONFIG_HOME": folder})
    if done.returncode not in (0, 1):
        fail(f"{mod}: the CLI exited {done.returncode}: {done.stderr}")
    return done.stdout


EXPLAINED = [
    ("bonus", re.compile(r"^  bonus (\S+) ([+-]\d+) % ([+-]\d+) % \((?:line (\d+)|no line)\):")),
    ("working damage", re.compile(r"^  working damage (-?\d+)-(-?\d+)$")),
    ("not rated", re.compile(r"^  not rated: (\S+) \((?:line (\d+)|no line)\)$")),
]


def explained_steps(stdout):
    """The bonus rows, working damages and unrated abilities of --explain, in order."""
    steps = []
    for line in stdout.splitlines():
        for kind, pattern in EXPLAINED:
            match = pattern.match(line)
            if match:
                steps.append((kind,) + match.groups())
    return steps


def reported_steps(report):
    steps = []
    text = lambda n: None if n is None else str(n)
    for creature in report["creatures"]:
        b = creature["breakdown"]
        if b is None:
            continue
        steps.append(("working damage", str(b["workingDamage"]["min"]),
                      str(b["workingDamage"]["max"])))
        for bonus in b["bonuses"]:
            steps.append(("bonus", bonus["ability"], f"{bonus['fightPercent']:+d}",
                          f"{bonus['aiPercent']:+d}", text(bonus["line"])))
        for ability in b["unrated"]:
            steps.append(("not rated", ability["ability"], text(ability["line"])))
    return steps


def compare_with_csv(mod, report, rows):
    creatures = report["creatures"]
    if len(creatures) != len(rows):
        fail(f"{mod}: {len(creatures)} creatures in the JSON, {len(rows)} rows in the CSV")
        return
    for i, (creature, row) in enumerate(zip(creatures, rows)):
        for key, text in row.items():
            value = creature.get(key)
            if key in NUMBER_COLUMNS:
                expected = None if text == "" else (float(text) if "." in text else int(text))
                if value != expected or type(value) is not type(expected):
                    fail(f"{mod}: creature {i} {key}: {value!r} in the JSON, {text!r} in the CSV")
            else:
                # The CSV leads a text that reads as a formula with a "'".
                if text.startswith("'") and value == text[1:]:
                    continue
                if value != text:
                    fail(f"{mod}: creature {i} {key}: {value!r} in the JSON, {text!r} in the CSV")


def check_results(mod, report):
    for creature in report["creatures"]:
        b = creature["breakdown"]
        if b is None:
            continue
        for name in ("fightValue", "aiValue"):
            if math.trunc(b["results"][name]) != creature[name + "_computed"]:
                fail(f"{mod}: {creature['creature']}: {name} result {b['results'][name]} "
                     f"is not the computed {creature[name + '_computed']}")


# Reports broken as a writer could break them; each must be refused.
def broken_reports(report):
    first = next(c for c in report["creatures"] if c["breakdown"] is not None)
    index = report["creatures"].index(first)

    def changed(change):
        broken = copy.deepcopy(report)
        change(broken, broken["creatures"][index])
        return broken

    yield "no version", changed(lambda r, c: r.pop("version"))
    yield "a number as a string", changed(lambda r, c: c.update(level=str(c["level"])))
    yield "an unknown status", changed(lambda r, c: c.update(status="fine"))
    yield "a key of no column", changed(lambda r, c: c.update(ratio_computed=1))
    yield "a column left out", changed(lambda r, c: c.pop("notes"))
    yield "a figure left out", changed(lambda r, c: c["breakdown"]["figures"].pop("speed"))
    yield "a bonus without its line", changed(
        lambda r, c: c["breakdown"]["bonuses"].append({"ability": "FLYING", "fightPercent": 7,
                                                       "aiPercent": 7, "fightValue": 1.0,
                                                       "aiValue": 1.0}))
    yield "a line 0", changed(lambda r, c: c["breakdown"]["figures"]["level"].update(line=0))
    yield "an unknown fate", changed(lambda r, c: c["valueLines"][0].update(fate="lost"))


def main():
    cli, schema_path, mods = (os.path.abspath(arg) for arg in sys.argv[1:4])
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    with tempfile.TemporaryDirectory() as folder:
        checked = 0
        for mod, options in RUNS:
            shutil.copytree(os.path.join(mods, mod), os.path.join(folder, mod))
            json_path = os.path.join(folder, mod + ".json")
            csv_path = os.path.join(folder, mod + ".csv")
            run_cli(cli, folder, mod, ["--quiet", *options, "--report", json_path])
            run_cli(cli, folder, mod, ["--quiet", *options, "--report", csv_path])
            explained = explained_steps(run_cli(cli, folder, mod, ["--explain", *options]))
            with open(json_path, encoding="utf-8") as f:
                report = json.load(f)
            with open(csv_path, encoding="utf-8", newline="") as f:
                rows = list(csv.DictReader(f))
            errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
            for error in errors[:5]:
                fail(f"{mod}: {list(error.path)}: {error.message}")
            compare_with_csv(mod, report, rows)
            check_results(mod, report)
            if reported_steps(report) != explained:
                fail(f"{mod}: the breakdowns differ from --explain's")
            checked += len(report["creatures"])
            if mod == "wake-of-gods":
                for what, broken in broken_reports(report):
                    if validator.is_valid(broken):
                        fail(f"the schema takes a report with {what}")
        if checked < 80:
            fail(f"only {checked} creatures were checked")
    if failures:
        return 1
    print(f"{checked} creatures of {len(RUNS)} mods validate against the schema")
    return 0


if __name__ == "__main__":
    sys.exit(main())
