#!/usr/bin/env python3
"""Writes a campaign of N spectra in one container for the batch benchmarks: the three example
shots (3648 points) in turn, each with its own noise, one layer per curve, titled "Спектр k",
with the example line table and coefficients beside it. Deterministic.
Usage: bench/make_campaign_container.py N FOLDER   (writes FOLDER/campaign_N.spectrs)"""
import os
import shutil
import struct
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "examples")


def record(rtype, name, payload):
    n = name.encode("utf-16-le")
    return struct.pack("<II", rtype, len(n)) + n + struct.pack("<II", 0, len(payload)) + payload


def main():
    count, folder = int(sys.argv[1]), sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name in ("TableValues.txt", "Coeffs.txt"):
        shutil.copyfile(os.path.join(EXAMPLES, name), os.path.join(folder, name))
    shots = [np.loadtxt(os.path.join(EXAMPLES, "shot_0%d.txt" % s)) for s in (1, 2, 3)]
    x = shots[0][:, 0].astype("<f4").tobytes()
    points = shots[0].shape[0]
    rng = np.random.default_rng(7)
    path = os.path.join(folder, "campaign_%d.spectrs" % count)
    with open(path, "wb") as f:
        f.write(b"SPCS" + struct.pack("<i", count))
        for c in range(count):
            title = ("Спектр %d" % (c + 1)).encode("utf-16-le") + b"\0\0"
            f.write(struct.pack("<i", 1) + record(2, "Название", title) + struct.pack("<i", 0))
            y = (shots[c % 3][:, 1] + rng.normal(0, 4, points)).astype("<f4")
            f.write(struct.pack("<III", points, 1, 1) + x + y.tobytes())
    print(path)


if __name__ == "__main__":
    main()
