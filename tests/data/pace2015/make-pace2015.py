#!/usr/bin/env python3
"""Writes Pace2015.csv from PlasmaPy's Pace2015.npy (bias, current) in the filtered-file layout.
Usage: make-pace2015.py PATH/TO/Pace2015.npy [OUT.csv]"""
import sys

import numpy as np


def number23(x):
    if x == 0:
        return " 0.00000000000000E+0000"
    mantissa, exponent = ("%.14E" % x).split("E")
    e = int(exponent)
    return ("-" if x < 0 else " ") + mantissa.lstrip("-") + "E" + ("-" if e < 0 else "+") + "%04d" % abs(e)


def main():
    bias, current = np.load(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) > 2 else "Pace2015.csv"
    with open(out, "wb") as f:
        f.write(b"CH1,CH2\r\n")
        for v, i in zip(bias, current):
            f.write((number23(v) + "," + number23(i) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
