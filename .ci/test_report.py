#!/usr/bin/env python3
"""Reads the test reports that CTest (--output-junit) and GoogleTest (--gtest_output=xml) write.

  test_report.py skips REPORT...    one line "test: reason" for each skipped or disabled test;
                                    status 1 if a skip gives no reason (its line says NO REASON
                                    GIVEN)
  test_report.py summary REPORT...  "tests=N failed=N skipped=N disabled=N", over all the
                                    reports: tests counts those that ran, skips among them, and
                                    not the disabled ones, which never ran
  test_report.py output REPORT...   what the tests printed, as CTest caught it

A test that CTest skipped (status "notrun") gives its reason in its output: a GoogleTest skip
prints "<file>:<line>: Skipped" and the reason on the lines after it, and a CMake script test
prints "skipped: <reason>". GoogleTest's own report holds the reason in the skip's message,
after the line naming the file.

A disabled test did not run: CTest gives a test with the DISABLED property the status
"disabled", GoogleTest a test whose name or suite's name begins DISABLED_ the status "notrun".
Each is listed among the skips, saying it is disabled, and counted apart from the tests run. A
test that CTest could not start (its program missing: status "notrun", with a message other than
that of a skip) failed, as CTest's own summary says.
"""
import sys
import xml.etree.ElementTree as ElementTree


def test_cases(reports):
    for report in reports:
        yield from ElementTree.parse(report).getroot().iter("testcase")


def is_gtest_case(case):
    return case.get("result") is not None


def name_of(case):
    if is_gtest_case(case):
        return f"{case.get('classname')}.{case.get('name')}"
    return case.get("name")


def is_disabled(case):
    if is_gtest_case(case):
        return case.get("status") == "notrun"
    return case.get("status") == "disabled"


def ctest_skip_message(case):
    skipped = case.find("skipped")
    return "" if skipped is None else skipped.get("message", "")


def is_skipped(case):
    if is_gtest_case(case):
        return case.get("status") == "run" and case.get("result") == "skipped"
    return case.get("status") == "notrun" and ctest_skip_message(case).startswith("SKIP_")


def is_failed(case):
    if is_gtest_case(case):
        return case.find("failure") is not None
    status = case.get("status")
    return status == "fail" or (status == "notrun" and not is_skipped(case))


def output_of(case):
    output = case.find("system-out")
    return "" if output is None or output.text is None else output.text


def first_line_of_reason(lines):
    """The reason GoogleTest printed after a skip's "<file>:<line>" line: the first line, for
    what follows it is a trace of where the test was ("Google Test trace:"). None given: ""."""
    line = next((line for line in lines if line.strip()), "")
    return "" if line.startswith(("[  SKIPPED ]", "Google Test trace:")) else line


def gtest_skip_reason(lines):
    for at, line in enumerate(lines):
        if line.endswith(": Skipped"):
            return first_line_of_reason(lines[at + 1:])
    return ""


def skip_reason(case):
    if is_disabled(case):
        return ("disabled (its name begins DISABLED_), not run" if is_gtest_case(case)
                else "disabled (CTest's DISABLED property), not run")
    if is_gtest_case(case):
        skipped = case.find("skipped")
        message = "" if skipped is None else skipped.get("message", "")
        return first_line_of_reason(message.split("\n")[1:])
    lines = output_of(case).split("\n")
    for line in lines:
        if line.startswith("skipped: "):
            return line[len("skipped: "):]
    return gtest_skip_reason(lines)


def main(command, reports):
    cases = list(test_cases(reports))
    if command == "skips":
        unexplained = False
        for case in (case for case in cases if is_skipped(case) or is_disabled(case)):
            reason = skip_reason(case)
            unexplained = unexplained or not reason
            print(f"{name_of(case)}: {reason or 'NO REASON GIVEN'}")
        return 1 if unexplained else 0
    if command == "summary":
        disabled = sum(map(is_disabled, cases))
        failed = sum(map(is_failed, cases))
        skipped = sum(map(is_skipped, cases))
        print(f"tests={len(cases) - disabled} failed={failed} skipped={skipped} disabled={disabled}")
        return 0
    if command == "output":
        for case in cases:
            sys.stdout.write(output_of(case))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]) if len(sys.argv) >= 3 else main("", []))
