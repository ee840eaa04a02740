#!/usr/bin/env python3
"""Word recall and noise of flatdoc and the peers on the corpus's documents of some extensions.

    bench/corpusRecall.py FLATDOC CORPUS_DIR xls pdf

For each document with a reference reading (FILE.expected.txt), every converter's text is scored
the same way: its recall is the share of the reference's words (lower-case runs of letters and
digits, in any script) that occur in the converter's text, its noise the share of the
converter's words that occur nowhere in the reference. Prints the recall per file and the means
per converter, and notes a converter that fails (a crash, a non-zero exit) on any file.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

WORD = re.compile(r"[^\W_]+", re.UNICODE)


def words(text):
    return [word.lower() for word in WORD.findall(text)]


def recall(ours, reference):
    wanted = words(reference)
    if not wanted:
        return None
    found = set(words(ours))
    return sum(1 for word in wanted if word in found) / len(wanted)


def noise(ours, reference):
    produced = words(ours)
    if not produced:
        return 0.0
    known = set(words(reference))
    return sum(1 for word in produced if word not in known) / len(produced)


def run(command, timeout=120):
    try:
        done = subprocess.run(command, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, "timeout"
    return done.stdout.decode("utf-8", "replace"), done.returncode


def flatdoc(program):
    def convert(path):
        with tempfile.NamedTemporaryFile(suffix=".txt") as output:
            _, status = run([program, "-u", path, output.name])
            with open(output.name, encoding="utf-8", errors="replace") as text:
                return text.read(), status
    return convert


PEERS = {
    "xls": [("xls2csv", lambda path: run(["xls2csv", "-d", "utf-8", path]))],
    "pdf": [("mutool", lambda path: run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", path]))],
}
TOOLS = {"xls2csv": "xls2csv", "mutool": "mutool"}


def main():
    program, corpus, extensions = sys.argv[1], sys.argv[2], sys.argv[3:]
    for extension in extensions:
        converters = [("flatdoc", flatdoc(program))] + [
            (name, convert) for name, convert in PEERS.get(extension, [])
            if shutil.which(TOOLS[name])]
        scores = {name: [] for name, _ in converters}
        noises = {name: [] for name, _ in converters}
        failures = {name: [] for name, _ in converters}
        documents = sorted(
            os.path.join(folder, name)
            for folder, _, names in os.walk(corpus) for name in names
            if name.lower().endswith("." + extension))
        print(f"== .{extension}: " + "  ".join(name for name, _ in converters))
        for document in documents:
            row = []
            reference_path = document + ".expected.txt"
            reference = None
            if os.path.exists(reference_path):
                with open(reference_path, encoding="utf-8", errors="replace") as file:
                    reference = file.read()
            for name, convert in converters:
                text, status = convert(document)
                if status != 0:
                    failures[name].append(f"{os.path.basename(document)} ({status})")
                score = recall(text or "", reference) if reference is not None else None
                if score is not None:
                    scores[name].append(score)
                    noises[name].append(noise(text or "", reference))
                row.append("-" if score is None else f"{100 * score:6.1f}")
            print("  ".join(row), os.path.relpath(document, corpus))
        for name, _ in converters:
            values = scores[name]
            mean = 100 * sum(values) / len(values) if values else 0
            mean_noise = 100 * sum(noises[name]) / len(values) if values else 0
            print(f"{name}: mean recall {mean:.1f}%, noise {mean_noise:.1f}%, over {len(values)} files"
                  + (f"; failed on {', '.join(failures[name])}" if failures[name] else ""))


if __name__ == "__main__":
    main()
