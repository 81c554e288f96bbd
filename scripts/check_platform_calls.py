#!/usr/bin/env python3
"""Fails on a call into the system that the daemon's platform layer wraps, made anywhere else.

Usage: check_platform_calls.py --root <dir> [--platform <folder>]
       check_platform_calls.py --self-test

The daemon learns who is at the other end of a local socket and what a process runs through
src/platform (peer_credentials.h, process_info.h), whose files differ per system; code outside
that folder that asks the system itself builds on one system only. Every source file below the
root is read, but for the platform folder and the tests/ and testing/ folders (test code runs
where it is built). Each hit is printed as "<file>:<line>: <what> belongs to <platform folder>"
and the exit status is 1.
"""

import argparse
import os
import re
import sys
import tempfile

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp", ".mm")
SKIPPED_FOLDERS = ("tests", "testing")
# What the platform layer answers, and the call or name that asks the system for it.
CALLS = (
    ("the peer's credentials", re.compile(r"\bSO_PEERCRED\b|\bucred\b|\bgetpeereid\b|\bLOCAL_PEERPID\b")),
    ("a process's executable", re.compile(r"\bproc_pidpath\b|\bproc_pidinfo\b|\"/proc/")),
)


def strip_comment(line):
    return line.split("//", 1)[0]


def check(root, platform):
    hits = []
    platform_path = os.path.normpath(os.path.join(root, platform))
    for folder, subfolders, files in os.walk(root):
        if os.path.normpath(folder) == platform_path:
            subfolders[:] = []
            continue
        subfolders[:] = sorted(name for name in subfolders if name not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    code = strip_comment(line)
                    for what, pattern in CALLS:
                        if pattern.search(code):
                            hits.append(f"{os.path.relpath(path, root)}:{number}: {what} belongs to {platform}")
    return hits


def self_test():
    with tempfile.TemporaryDirectory() as root:
        files = {
            "ipc/auth.cpp": "int x = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &c, &n);\n",
            "ipc/fine.cpp": "// SO_PEERCRED is only named in a comment\nint y = 0;\n",
            "platform/peer_linux.cpp": "ucred c{};\n",
            "ipc/tests/t.cpp": "std::ifstream(\"/proc/self/fd\");\n",
            "service/main.cpp": "proc_pidpath(pid, buffer, size);\n",
        }
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
        hits = check(root, "platform")
        expected = [
            "ipc/auth.cpp:1: the peer's credentials belongs to platform",
            "service/main.cpp:1: a process's executable belongs to platform",
        ]
        if hits != expected:
            print("self-test failed:", hits, file=sys.stderr)
            return 1
    print("self-test passed")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root")
    parser.add_argument("--platform", default="platform")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    if not args.root:
        parser.error("--root is required")
    hits = check(args.root, args.platform)
    for hit in hits:
        print(hit)
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main())
