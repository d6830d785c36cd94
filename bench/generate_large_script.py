#!/usr/bin/env python3
"""Prints a large, realistic script for timing the compiler.

Usage:
    python3 bench/generate_large_script.py LINES [--seed N] > large.ps

The script has about LINES lines (never fewer) and is the same for the same LINES and seed. It
declares record and array types, a few globals, then many procedures and functions with
parameters and local variables whose bodies mix loops, if/case, string and integer expressions,
record and array accesses and calls to routines declared before them; a main block calls a
sample of them. Every line is a declaration or a statement; it compiles without errors (hints
about unused names are expected). It is made for the compiler: running it is not meant to end
soon, since routines call earlier ones inside their loops.
"""

import argparse
import random
import sys

RECORD_TYPES_PER_LINE = 1 / 4000
ROUTINES_CALLED_FROM_MAIN = 200


class ScriptWriter:
    def __init__(self, seed):
        self.random = random.Random(seed)
        self.lines = []
        self.records = []
        # Declared routines by kind: names of integer functions, string functions, procedures
        # taking a record (with the record's type index).
        self.integer_functions = []
        self.string_functions = []
        self.record_procedures = []

    def emit(self, indent, text):
        self.lines.append("  " * indent + text)

    def pick(self, items):
        return items[self.random.randrange(len(items))]

    def integer_atom(self, names):
        choice = self.random.randrange(4)
        if choice == 0:
            return str(self.random.randrange(1, 1000))
        if choice == 1 and self.integer_functions:
            return "%s(%s, %d, %s)" % (
                self.pick(self.integer_functions[-40:]),
                self.pick(names),
                self.random.randrange(1, 50),
                "'k'",
            )
        return self.pick(names)

    def integer_expression(self, names):
        left = self.integer_atom(names)
        operator = self.pick(["+", "-", "*", "mod 97 +", "div 3 +", "xor", "and", "or"])
        right = self.integer_atom(names)
        if operator in ("xor", "and", "or"):
            return "(%s %s %s)" % (left, operator, right)
        return "%s %s %s" % (left, operator, right)

    def string_expression(self, strings, integers):
        parts = [
            self.pick(strings),
            "IntToStr(%s)" % self.pick(integers),
            "'%s'" % self.pick(["alpha", "beta", "gamma", "delta", "-", ", "]),
            "Copy(%s, 1, %d)" % (self.pick(strings), self.random.randrange(1, 6)),
            "UpperCase(%s)" % self.pick(strings),
        ]
        if self.string_functions:
            parts.append("%s(%s, %d)" % (self.pick(self.string_functions[-40:]),
                                         self.pick(strings), self.random.randrange(1, 9)))
        self.random.shuffle(parts)
        return " + ".join(parts[:3])

    def declare_types(self, record_count):
        self.emit(0, "type")
        self.emit(1, "TIntArray = array of Integer;")
        self.emit(1, "TNameArray = array of string;")
        for index in range(record_count):
            name = "TItem%d" % index
            self.records.append(name)
            self.emit(1, "%s = record" % name)
            self.emit(2, "Id, Count: Integer;")
            self.emit(2, "Name: string;")
            self.emit(2, "Weights: array[0..7] of Integer;")
            self.emit(2, "Tags: TNameArray;")
            self.emit(1, "end;")
            self.emit(1, "%sList = array of %s;" % (name, name))

    def declare_globals(self):
        self.emit(0, "const")
        self.emit(1, "Limit = 64;")
        self.emit(1, "Greeting = 'hello';")
        self.emit(0, "var")
        self.emit(1, "Total, Counter: Integer;")
        self.emit(1, "Log: string;")
        self.emit(1, "Numbers: TIntArray;")

    def statement_block(self, indent, integers, strings, record, items):
        """One of several statement shapes, each several lines long."""
        shape = self.random.randrange(7)
        i, j = integers[0], integers[1]
        if shape == 0:
            self.emit(indent, "for %s := 0 to %d do" % (i, self.random.randrange(3, 12)))
            self.emit(indent, "begin")
            self.emit(indent + 1, "%s := %s;" % (j, self.integer_expression(integers)))
            self.emit(indent + 1, "if %s > %s then" % (j, self.pick(integers)))
            self.emit(indent + 2, "%s := %s - 1" % (integers[2], integers[2]))
            self.emit(indent + 1, "else")
            self.emit(indent + 2, "%s := %s + %s;" % (integers[2], integers[2], i))
            self.emit(indent, "end;")
        elif shape == 1:
            self.emit(indent, "case %s mod 4 of" % self.pick(integers))
            self.emit(indent + 1, "0: %s := %s;" % (strings[1], self.string_expression(strings, integers)))
            self.emit(indent + 1, "1, 2: %s := %s;" % (j, self.integer_expression(integers)))
            self.emit(indent, "else")
            self.emit(indent + 1, "%s := %s + Length(%s);" % (i, i, self.pick(strings)))
            self.emit(indent, "end;")
        elif shape == 2:
            self.emit(indent, "%s := 0;" % i)
            self.emit(indent, "while %s < %d do" % (i, self.random.randrange(2, 9)))
            self.emit(indent, "begin")
            self.emit(indent + 1, "%s.Weights[%s mod 8] := %s.Weights[%s mod 8] + %s;"
                      % (record, i, record, i, self.integer_expression(integers)))
            self.emit(indent + 1, "%s := %s + 1;" % (i, i))
            self.emit(indent, "end;")
        elif shape == 3:
            self.emit(indent, "%s := %s;" % (strings[1], self.string_expression(strings, integers)))
            self.emit(indent, "if (Length(%s) > %d) and (Pos('a', %s) > 0) then"
                      % (strings[1], self.random.randrange(2, 20), strings[1]))
            self.emit(indent, "begin")
            self.emit(indent + 1, "%s.Name := Copy(%s, 1, %d);" % (record, strings[1], self.random.randrange(2, 8)))
            self.emit(indent + 1, "%s.Count := %s.Count + 1;" % (record, record))
            self.emit(indent, "end;")
        elif shape == 4:
            self.emit(indent, "SetArrayLength(%s, %d);" % (items, self.random.randrange(2, 6)))
            self.emit(indent, "for %s := 0 to GetArrayLength(%s) - 1 do" % (i, items))
            self.emit(indent, "begin")
            self.emit(indent + 1, "%s[%s].Id := %s * %d;" % (items, i, i, self.random.randrange(2, 9)))
            self.emit(indent + 1, "%s[%s].Name := %s + IntToStr(%s);" % (items, i, self.pick(strings), i))
            self.emit(indent + 1, "%s := %s + %s[%s].Id;" % (j, j, items, i))
            self.emit(indent, "end;")
        elif shape == 5:
            self.emit(indent, "%s := 1;" % j)
            self.emit(indent, "repeat")
            self.emit(indent + 1, "%s := %s * 2 + %s mod 5;" % (j, j, self.pick(integers)))
            self.emit(indent, "until %s > %d;" % (j, self.random.randrange(50, 500)))
        else:
            self.emit(indent, "try")
            self.emit(indent + 1, "%s := %s;" % (integers[2], self.integer_expression(integers)))
            self.emit(indent + 1, "%s := %s + '/' + %s;" % (strings[1], strings[1], self.pick(strings)))
            self.emit(indent, "except")
            self.emit(indent + 1, "%s := -1;" % integers[2])
            self.emit(indent, "end;")

    def routine(self, index, body_blocks):
        kind = self.random.randrange(3)
        record_index = self.random.randrange(len(self.records))
        record_type = self.records[record_index]
        integers = ["I", "J", "K", "N"]
        strings = ["S", "T"]
        if kind == 0:
            name = "Compute%d" % index
            self.emit(0, "function %s(N, Step: Integer; const S: string): Integer;" % name)
        elif kind == 1:
            name = "Describe%d" % index
            self.emit(0, "function %s(const S: string; N: Integer): string;" % name)
        else:
            name = "Update%d" % index
            self.emit(0, "procedure %s(var Item: %s; N: Integer);" % (name, record_type))
        self.emit(0, "var")
        self.emit(1, "I, J, K: Integer;")
        if kind == 2:
            self.emit(1, "S, T: string;")
        else:
            self.emit(1, "T: string;")
            self.emit(1, "Item: %s;" % record_type)
        self.emit(1, "Items: %sList;" % record_type)
        self.emit(0, "begin")
        self.emit(1, "I := 0;")
        self.emit(1, "J := N;")
        self.emit(1, "K := 0;")
        if kind == 2:
            self.emit(1, "S := Item.Name;")
        self.emit(1, "T := '';")
        for _ in range(body_blocks):
            self.statement_block(1, integers, strings, "Item", "Items")
        if kind == 0:
            self.emit(1, "Result := I + J + K + Length(T);")
            self.integer_functions.append(name)
        elif kind == 1:
            self.emit(1, "Result := S + T + IntToStr(J);")
            self.string_functions.append(name)
        else:
            self.emit(1, "Item.Id := Item.Id + J;")
            self.record_procedures.append((name, record_index))
        self.emit(0, "end;")
        self.emit(0, "")

    def main_block_calls(self):
        return (self.integer_functions[-ROUTINES_CALLED_FROM_MAIN // 2:],
                self.string_functions[-ROUTINES_CALLED_FROM_MAIN // 4:],
                self.record_procedures[-ROUTINES_CALLED_FROM_MAIN // 4:])

    def main_block_length(self):
        called, described, updated = self.main_block_calls()
        used_records = {record for _, record in updated}
        return 8 + len(used_records) + len(called) + len(described) + len(updated)

    def main_block(self):
        called, described, updated = self.main_block_calls()
        used_records = sorted({record for _, record in updated})
        self.emit(0, "var")
        for record in used_records:
            self.emit(1, "Item%d: %s;" % (record, self.records[record]))
        self.emit(0, "begin")
        self.emit(1, "Total := 0;")
        self.emit(1, "Log := Greeting;")
        self.emit(1, "SetArrayLength(Numbers, Limit);")
        for counter, name in enumerate(called):
            self.emit(1, "Total := (Total + %s(%d, 3, Log)) mod 100000;" % (name, counter % 17))
        for name in described:
            self.emit(1, "Log := Copy(%s(Log, 2), 1, 40);" % name)
        for name, record in updated:
            self.emit(1, "%s(Item%d, Total mod 13);" % (name, record))
        self.emit(1, "WriteLn('total ' + IntToStr(Total) + ' log ' + Log);")
        self.emit(0, "end.")

    def script(self, line_count):
        self.emit(0, "program Generated;")
        self.declare_types(max(4, int(line_count * RECORD_TYPES_PER_LINE)))
        self.declare_globals()
        self.emit(0, "")
        index = 0
        while len(self.lines) + self.main_block_length() < line_count or not self.integer_functions:
            self.routine(index, self.random.randrange(3, 9))
            index += 1
        self.main_block()
        return "\n".join(self.lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lines", type=int, help="about how many lines the script has")
    parser.add_argument("--seed", type=int, default=1, help="seed of the choices (default 1)")
    arguments = parser.parse_args()
    sys.stdout.write(ScriptWriter(arguments.seed).script(arguments.lines))


if __name__ == "__main__":
    main()
