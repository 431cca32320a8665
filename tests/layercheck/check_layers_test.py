#!/usr/bin/env python3
"""The layer check on two small trees: the good one passes, the bad one fails on exactly the
wrong includes (and on none of the allowed ones beside them)."""
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
checker = os.path.join(here, "..", "..", "scripts", "check-layers")


def run(tree):
    done = subprocess.run([sys.executable, checker, os.path.join(here, tree)], capture_output=True, text=True)
    return done.returncode, [line.split(": ")[0] for line in done.stdout.splitlines() if not line.startswith("check-layers:")]


failures = []
code, flagged = run("good")
if code != 0 or flagged:
    failures.append(f"good tree: exit {code}, flagged {flagged}")

expected = sorted([
    "common/base/Text.cpp:2",           # base includes the ui
    "common/base/Text.cpp:4",           # base includes a widget
    "printmodel/job/Job.h:3",           # job includes the control model
    "printmodel/model/Model.cpp:2",     # control model includes the database helpers
    "waybill/print/Routine.cpp:2",      # waybill includes the main window
    "inspector/grid/Grid.cpp:2",        # inspector includes waybill
    "updater/net/Fetch.cpp:2",          # updater includes the print model
    "tests/waybill/Routine_test.cpp:2", # a test includes above its library
])
code, flagged = run("bad")
if code != 1 or sorted(flagged) != expected:
    failures.append(f"bad tree: exit {code}, flagged {sorted(flagged)}, expected {expected}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
