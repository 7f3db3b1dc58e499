#!/usr/bin/python3
# Prints the reference table of RobustFitsTest.cpp: group fits that leave points out, done
# independently with numpy. Each case's points are rounded to float32 (as the chart's fits
# round them); with "flagged" the points whose flag is not 0 are dropped; with "outliers" the
# point with the largest externally studentized residual is dropped while that exceeds 3,
# at most a quarter of the points left after the flags and never below 4 points. The
# studentized residual is computed here by leaving the point out and refitting (np.polyfit),
# not by the leverage identity the program uses: t = (y_i - fit_without_i(x_i)) /
# (s_without_i * sqrt(1 + 1/m + (x_i - mean_without_i)^2 / Sxx_without_i)), m the points left.
# A scatter below the float32 rounding of the largest |y| counts as that rounding.
import numpy as np

cases = {
    "one outlier in the cold group": (
        [24, 72, 143, 239, 358, 501, 669, 860, 1075],
        [9.216, 9.161, 9.095, 8.992, 9.181, 8.733, 8.571, 8.373, 8.162],
        [0] * 9, True, True),
    "flagged points left out": (
        [24, 72, 143, 239, 358, 501, 669, 860, 1075],
        [9.216, 9.161, 9.095, 8.992, 8.581, 8.733, 8.871, 8.373, 8.162],
        [0, 0, 0, 0, 8, 0, 32, 0, 0], True, False),
    "flag and outlier": (
        [1314, 1577, 1864, 2174, 2509, 2867, 3249, 3655, 4085, 4539, 5017, 5519, 6045, 6595],
        [8.70, 8.59, 8.47, 8.37, 8.22, 8.08, 8.25, 7.76, 7.58, 7.42, 7.20, 6.90, 6.81, 6.58],
        [0] * 11 + [2, 0, 0], True, True),
    "at most a quarter": (
        [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
        [0.0, 1.1, 1.9, 60.0, 4.1, 4.9, 6.0, 7.1, -40.0, 9.0, 10.1, 30.0, 11.9, 19.0, 14.1, 20.0],
        [0] * 16, False, True),
    "a clean line keeps every point": (
        [24, 72, 143, 239, 358, 501, 669, 860, 1075],
        [9.216, 9.161, 9.095, 8.992, 8.881, 8.733, 8.571, 8.373, 8.162],
        [0] * 9, True, True),
    "points exactly on a line": (
        [1, 2, 3, 4, 5, 6, 7, 8, 9],
        [0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5],
        [0] * 9, False, True),
    "too few left": (
        [24, 72, 143, 239, 358],
        [9.21, 9.14, 9.05, 8.93, 8.90],
        [0, 32, 0, 4, 0], True, True),
}


def fit(x, y):
    a, b = np.polyfit(x, y, 1)
    return a, b


def studentized(x, y, i, scale):
    keep = np.arange(len(x)) != i
    xo, yo = x[keep], y[keep]
    a, b = fit(xo, yo)
    m = len(xo)
    s = np.sqrt(np.sum((yo - (a * xo + b)) ** 2) / (m - 2))
    s = max(s, scale * np.finfo(np.float32).eps)
    sxx = np.sum((xo - xo.mean()) ** 2)
    return (y[i] - (a * x[i] + b)) / (s * np.sqrt(1 + 1 / m + (x[i] - xo.mean()) ** 2 / sxx))


for name, (x, y, flags, flagged, outliers) in cases.items():
    xf = np.asarray(x, dtype=np.float32).astype(np.float64)
    yf = np.asarray(y, dtype=np.float32).astype(np.float64)
    kept = [i for i in range(len(x)) if not (flagged and flags[i])]
    if outliers:
        most = len(kept) // 4
        for _ in range(most):
            if len(kept) <= 4:
                break
            scale = np.max(np.abs(yf[kept]))
            t = [studentized(xf[kept], yf[kept], j, scale) for j in range(len(kept))]
            worst = int(np.argmax(np.abs(t)))
            if not abs(t[worst]) > 3:
                break
            del kept[worst]
    a, b = fit(xf[kept], yf[kept]) if len(kept) >= 2 else (0.0, 0.0)
    print(f'{{"{name}", {{{", ".join(repr(v) for v in x)}}},')
    print(f'   {{{", ".join(repr(v) for v in y)}}},')
    print(f'   {{{", ".join(str(f) for f in flags)}}}, {str(flagged).lower()}, {str(outliers).lower()},')
    print(f'   {{{", ".join(str(i + 1) for i in kept)}}}, {a!r}, {b!r}}},')
