#!/usr/bin/env python3
"""Times the whole-script benchmarks in our interpreter, Lua 5.4 and Python 3 side by side.

Usage:
    python3 bench/run_script_benchmarks.py [--runs N] [--ours PATH] [--only NAME...]
                                           [--lua PATH] [--python PATH] [--timeout SECONDS]

Every benchmark NAME is three files in bench/scripts: NAME.ps (run as `tarnwick-script run
NAME.ps`), NAME.lua and NAME.py, which must print the same bytes. --ours defaults to
build/bin/tarnwick-script of this repository, --lua to lua5.4 (Debian package lua5.4), --python
to the Python running this runner. Each of the N rounds (at least 5, default 5) runs every
benchmark once in each interpreter, rotating which interpreter goes first, so that the speed
drift of the machine hits all three alike. The fastest wall-clock time of each benchmark and
interpreter is kept: a machine whose speed drifts by up to 1.8 times makes medians of a few runs
mislead, while the fastest run approaches the undisturbed one.

The table shows the fastest times, ours/lua and ours/python, then the geometric means of both
ratios over the benchmarks that passed. A missing interpreter is reported and left out; the
others are still timed. An output that differs between interpreters (or between rounds), a
non-zero exit status or a timeout marks the benchmark as failing, and the runner then exits
with status 1.
"""

import argparse
import difflib
import math
import os
import shutil
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path
from typing import Optional

BENCH_DIR = Path(__file__).resolve().parent
SCRIPTS_DIR = BENCH_DIR / "scripts"
REPO_ROOT = BENCH_DIR.parent
DEFAULT_OURS = REPO_ROOT / "build" / "bin" / "tarnwick-script"
MIN_RUNS = 5
# The interpreter whose output the others are compared with, in order of preference.
REFERENCE_ORDER = ("lua", "python", "ours")


@dataclass
class Interpreter:
    name: str
    extension: str
    command_prefix: list
    version_flag: str = ""  # asks the interpreter for its version; ours is shown by path
    available: bool = True

    def command(self, script: Path) -> list:
        return self.command_prefix + [str(script)]


@dataclass
class Result:
    """What one benchmark has shown so far in one interpreter."""

    fastest: float = math.inf
    output: Optional[bytes] = None
    broken: str = ""  # why the interpreter stopped running this benchmark


@dataclass
class Benchmark:
    name: str
    results: dict = field(default_factory=dict)
    failures: list = field(default_factory=list)

    def fail(self, message: str) -> None:
        self.failures.append(message)
        print(f"\n*** FAILURE in {self.name}: {message}\n", flush=True)


def run_count(text: str) -> int:
    runs = int(text)
    if runs < MIN_RUNS:
        raise argparse.ArgumentTypeError(f"--runs must be at least {MIN_RUNS}")
    return runs


def parse_arguments() -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        description="Time the whole-script benchmarks in ours, lua5.4 and python3.")
    parser.add_argument("--runs", type=run_count, default=MIN_RUNS,
                        help=f"rounds to run, at least {MIN_RUNS} (default {MIN_RUNS})")
    parser.add_argument("--ours", type=Path, default=DEFAULT_OURS,
                        help="our command-line host (default build/bin/tarnwick-script)")
    parser.add_argument("--only", nargs="+", metavar="NAME", help="run only these benchmarks")
    parser.add_argument("--lua", default="lua5.4", help="Lua 5.4 interpreter (default lua5.4)")
    parser.add_argument("--python", default=sys.executable,
                        help="Python 3 interpreter (default: the one running this runner)")
    parser.add_argument("--timeout", type=float, default=300.0,
                        help="seconds after which one run counts as failed (default 300)")
    return parser.parse_args()


def find_benchmarks(only: list) -> list:
    names = sorted(path.stem for path in SCRIPTS_DIR.glob("*.ps"))
    if only:
        unknown = sorted(set(only) - set(names))
        if unknown:
            sys.exit(f"unknown benchmark(s): {', '.join(unknown)}; known: {', '.join(names)}")
        names = [name for name in names if name in only]
    for name in names:
        for extension in (".lua", ".py"):
            if not (SCRIPTS_DIR / (name + extension)).is_file():
                sys.exit(f"benchmark {name} has no twin {name}{extension} in {SCRIPTS_DIR}")
    return [Benchmark(name) for name in names]


def describe(path) -> str:
    try:
        return str(Path(path).resolve().relative_to(Path.cwd()))
    except ValueError:
        return str(path)


def find_interpreters(arguments: argparse.Namespace) -> list:
    # Absolute paths: the runs start in the scripts folder.
    ours_path = arguments.ours.absolute()
    ours = Interpreter("ours", ".ps", [str(ours_path), "run"])
    if not (ours_path.is_file() and os.access(ours_path, os.X_OK)):
        ours.available = False
        print(f"NOTE: our interpreter {describe(ours_path)} is missing (build it, or pass "
              "--ours PATH); timing Lua and Python only.")

    lua_path = shutil.which(arguments.lua)
    lua = Interpreter("lua", ".lua", [str(Path(lua_path or arguments.lua).absolute())], "-v")
    if lua_path is None:
        lua.available = False
        print(f"NOTE: {arguments.lua} not found (Debian: apt-get install -y lua5.4); "
              "timing without Lua.")

    python_path = shutil.which(arguments.python)
    python = Interpreter("python", ".py", [str(Path(python_path or arguments.python).absolute())],
                         "--version")
    if python_path is None:
        python.available = False
        print(f"NOTE: {arguments.python} not found; timing without Python.")
    return [ours, lua, python]


def version_of(interpreter: Interpreter) -> str:
    program = interpreter.command_prefix[0]
    if not interpreter.version_flag:
        return describe(program)
    completed = subprocess.run([program, interpreter.version_flag], capture_output=True,
                               text=True)
    lines = (completed.stdout or completed.stderr).strip().splitlines()
    return f"{program} ({lines[0] if lines else 'version unknown'})"


def run_once(interpreter: Interpreter, benchmark: Benchmark, timeout: float) -> None:
    result = benchmark.results.setdefault(interpreter.name, Result())
    if result.broken:
        return
    script = SCRIPTS_DIR / (benchmark.name + interpreter.extension)
    start = time.perf_counter()
    try:
        completed = subprocess.run(interpreter.command(script), cwd=SCRIPTS_DIR,
                                   capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        result.broken = f"{interpreter.name} ran longer than {timeout:g} s"
        benchmark.fail(result.broken)
        return
    except OSError as error:
        result.broken = f"{interpreter.name} could not be started: {error}"
        benchmark.fail(result.broken)
        return
    elapsed = time.perf_counter() - start
    if completed.returncode != 0:
        stderr = completed.stderr.decode(errors="replace").strip()
        result.broken = (f"{interpreter.name} exited with status {completed.returncode}"
                         + (f":\n{stderr[-2000:]}" if stderr else ""))
        benchmark.fail(result.broken)
        return
    if result.output is not None and completed.stdout != result.output:
        result.broken = f"{interpreter.name} printed other output than in its earlier run"
        benchmark.fail(result.broken + "\n" + output_diff(result.output, completed.stdout,
                                                         "earlier run", "this run"))
        return
    result.output = completed.stdout
    result.fastest = min(result.fastest, elapsed)


def output_diff(expected: bytes, actual: bytes, expected_name: str, actual_name: str) -> str:
    lines = difflib.unified_diff(expected.decode(errors="replace").splitlines(),
                                 actual.decode(errors="replace").splitlines(),
                                 expected_name, actual_name, lineterm="", n=1)
    return "\n".join(list(lines)[:40])


def compare_outputs(benchmark: Benchmark, mismatches_reported: set) -> None:
    outputs = {key: result.output for key, result in benchmark.results.items()
               if result.output is not None and not result.broken}
    reference = next((key for key in REFERENCE_ORDER if key in outputs), None)
    for key, output in outputs.items():
        if key == reference or output == outputs[reference]:
            continue
        if (benchmark.name, key) in mismatches_reported:
            continue
        mismatches_reported.add((benchmark.name, key))
        benchmark.fail(f"OUTPUT MISMATCH: {key} differs from {reference}\n"
                       + output_diff(outputs[reference], output, reference, key))


def format_seconds(seconds: Optional[float]) -> str:
    return "-" if seconds is None else f"{seconds:.3f}"


def format_ratio(ratio: Optional[float]) -> str:
    return "-" if ratio is None else f"{ratio:.2f}"


def fastest(benchmark: Benchmark, key: str) -> Optional[float]:
    result = benchmark.results.get(key)
    if result is None or result.broken or math.isinf(result.fastest):
        return None
    return result.fastest


def ratio(numerator: Optional[float], denominator: Optional[float]) -> Optional[float]:
    if numerator is None or denominator is None or denominator <= 0:
        return None
    return numerator / denominator


def geometric_mean(values: list) -> Optional[float]:
    if not values:
        return None
    return math.exp(sum(math.log(value) for value in values) / len(values))


def print_table(benchmarks: list, runs: int) -> None:
    headers = ["benchmark", "ours (s)", "lua (s)", "python (s)", "ours/lua", "ours/python",
               "check"]
    rows = []
    ours_over_lua = []
    ours_over_python = []
    for benchmark in benchmarks:
        ours = fastest(benchmark, "ours")
        lua = fastest(benchmark, "lua")
        python = fastest(benchmark, "python")
        to_lua = ratio(ours, lua)
        to_python = ratio(ours, python)
        if not benchmark.failures:
            if to_lua is not None:
                ours_over_lua.append(to_lua)
            if to_python is not None:
                ours_over_python.append(to_python)
        rows.append([benchmark.name, format_seconds(ours), format_seconds(lua),
                     format_seconds(python), format_ratio(to_lua), format_ratio(to_python),
                     "FAIL" if benchmark.failures else "ok"])

    widths = [max(len(row[column]) for row in rows + [headers]) for column in range(len(headers))]
    print(f"\nFastest of {runs} runs, wall-clock seconds:\n")
    for row in [headers] + rows:
        cells = [row[0].ljust(widths[0])] + [cell.rjust(width)
                                             for cell, width in zip(row[1:], widths[1:])]
        print("  ".join(cells))

    print()
    for label, values in (("ours/lua", ours_over_lua), ("ours/python", ours_over_python)):
        mean = geometric_mean(values)
        if mean is None:
            print(f"geometric mean of {label}: - (no benchmark with both times that passed)")
        else:
            print(f"geometric mean of {label}: {mean:.2f} over {len(values)} benchmark(s)")


def main() -> int:
    arguments = parse_arguments()
    benchmarks = find_benchmarks(arguments.only)
    interpreters = find_interpreters(arguments)
    active = [interpreter for interpreter in interpreters if interpreter.available]
    if not active:
        print("No interpreter available; nothing to time.")
        return 1
    for interpreter in active:
        print(f"{interpreter.name:>6}: {version_of(interpreter)}")
    print(f"{len(benchmarks)} benchmark(s), {arguments.runs} rounds\n", flush=True)

    mismatches_reported = set()
    for round_number in range(arguments.runs):
        round_start = time.perf_counter()
        shift = round_number % len(active)
        order = active[shift:] + active[:shift]
        for benchmark in benchmarks:
            for interpreter in order:
                run_once(interpreter, benchmark, arguments.timeout)
            compare_outputs(benchmark, mismatches_reported)
        print(f"round {round_number + 1}/{arguments.runs} done in "
              f"{time.perf_counter() - round_start:.1f} s", file=sys.stderr, flush=True)

    print_table(benchmarks, arguments.runs)
    failing = [benchmark for benchmark in benchmarks if benchmark.failures]
    if failing:
        print(f"\nFAILED: {', '.join(benchmark.name for benchmark in failing)} "
              "(see the messages above)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
