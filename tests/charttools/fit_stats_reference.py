#!/usr/bin/python3
# Prints the reference table of FitStatsTest.cpp: each case's points rounded to 32-bit
# floats (as the chart's fits round them), then numpy's polyfit with its covariance
# (scaled by the residual variance, n - 2 degrees of freedom) on those values.
import numpy as np

cases = {
    "exact line": ([0, 1, 2, 3], [1, 3, 5, 7]),
    "three points": ([1, 2, 3], [2, 2, 5]),
    "cold group": ([36, 108, 216, 360, 540, 756, 1008, 1296, 1620],
                   [4.91, 4.85, 4.77, 4.66, 4.57, 4.42, 4.27, 4.10, 3.93]),
    "hot group, large F": ([1980, 2376, 2808, 3276, 3780, 4320, 4896, 5508],
                           [2.31, 2.19, 1.93, 1.74, 1.52, 1.21, 0.98, 0.64]),
    "noisy rising": ([0.5, 1.5, 2.5, 3.5, 4.5, 5.5], [-1.2, -0.4, 0.9, 1.1, 2.6, 2.9]),
}
for name, (x, y) in cases.items():
    xf = np.asarray(x, dtype=np.float32).astype(np.float64)
    yf = np.asarray(y, dtype=np.float32).astype(np.float64)
    (a, b), cov = np.polyfit(xf, yf, 1, cov=True)
    sa, sb = np.sqrt(cov[0, 0]), np.sqrt(cov[1, 1])
    r2 = 1 - np.sum((yf - (a * xf + b)) ** 2) / np.sum((yf - yf.mean()) ** 2)
    print(f'{{"{name}", {{{", ".join(repr(v) for v in x)}}}, {{{", ".join(repr(v) for v in y)}}},')
    print(f'   {a!r}, {b!r}, {sa!r}, {sb!r}, {sa / a**2!r}, {r2!r}}},')
