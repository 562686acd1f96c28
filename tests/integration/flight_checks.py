"""What the tests of replayed and followed flights share: the state's floats worked out as the
program rounds them, and the command line of a harness of cases, each run in a folder of its own.
"""

import argparse
import shutil
import struct
import sys
import tempfile


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def f32(value):
    """The float nearest to the double, as C++ stores one."""
    return struct.unpack("f", struct.pack("f", value))[0]


def in_state(degrees):
    """A position as the state holds it after the step: its float, whole degrees and minutes, back."""
    value = f32(degrees)
    whole = int(value)
    minutes = f32((value - whole) * 60)
    return f32(minutes / 60 + whole)


def run_cases(cases, add_arguments, prepare=None):
    """CASE and the harness's arguments (add_arguments adds them to the parser); `--list` prints the
    cases, one a line, for CMake to add a test for each. The case runs in a fresh folder, which
    prepare(tools, folder) may fill first, kept when it fails. The exit status."""
    if sys.argv[1:] == ["--list"]:
        print("\n".join(cases))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(cases))
    add_arguments(parser)
    tools = parser.parse_args()
    work = tempfile.mkdtemp(prefix=f"simpc-{tools.case}-")
    try:
        if prepare:
            prepare(tools, work)
        cases[tools.case](tools, work)
    except Failure as failure:
        print(f"FAILED {tools.case}: {failure}\nthe files are kept in {work}", file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print(f"passed {tools.case}")
    return 0
