#!/usr/bin/env bash
# Times our Savitzky-Golay derivative (SavGolDerive) against scipy.signal.savgol_filter on
# the same curve of 10^6 points: window 501 (the I-V window's 500), degree 3, derivative
# orders 1 and 2; and checks that both give the same interior values.
#
# Usage: bench/savgol_vs_scipy.sh [build-dir]   (default: build/bench, RelWithDebInfo)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/bench}"

# scipy from Debian, for this benchmark only; Debian's own interpreter is the one that sees
# it (a python3 earlier on PATH, pyenv's for one, would not).
py=/usr/bin/python3
if ! "$py" -c 'import scipy.signal' 2>/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if ! apt-cache policy python3-scipy 2>/dev/null | grep -q 'Candidate: [0-9]'; then $SUDO apt-get update; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends python3-scipy
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j1 --target bench_savgol >/dev/null 2>&1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The curve, written once and read by both sides: float32 x values, then float32 y values.
"$py" - "$work/curve.f32" <<'EOF'
import sys
import numpy as np
n = 1_000_000
x = (-50.0 + 1e-4 * np.arange(n)).astype(np.float32)
rng = np.random.default_rng(5)
y = (-0.002 + 1e-5 * np.exp(np.minimum(x.astype(np.float64), 20.0) / 5.0)
     + 2e-6 * rng.standard_normal(n)).astype(np.float32)
with open(sys.argv[1], "wb") as f:
    f.write(x.tobytes())
    f.write(y.tobytes())
EOF

# Ours and scipy take turns, three rounds, and each side keeps its best time, so that load
# from other processes on the machine falls on both alike.
"$py" - "$work" "$build/bench/bench_savgol" <<'EOF'
import json, os, subprocess, sys, time
import numpy as np
import scipy
from scipy.signal import savgol_filter

work, bench = sys.argv[1], sys.argv[2]
raw = np.fromfile(f"{work}/curve.f32", dtype=np.float32)
n = raw.size // 2
x, y = raw[:n].astype(np.float64), raw[n:].astype(np.float64)
h = (x[-1] - x[0]) / (n - 1)
window, degree, half = 501, 3, 250

def run_ours(write):
    env = dict(os.environ, SAVGOL_DATA=f"{work}/curve.f32")
    if write:
        env["SAVGOL_OUT"] = f"{work}/ours"
    out = subprocess.run([bench, "--benchmark_filter=BM_SavGolDerive", "--benchmark_repetitions=3",
                          "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True).stdout
    times = {1: [], 2: []}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            scale = {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1}[b["time_unit"]]
            times[int(b["run_name"].split("/")[1])].append(b["real_time"] / scale)
    return times

ours, theirs, ref = {1: [], 2: []}, {1: [], 2: []}, {}
for rnd in range(3):
    for order, t in run_ours(rnd == 0).items():
        ours[order] += t
    for order in (1, 2):
        for _ in range(3):
            t0 = time.perf_counter()
            ref[order] = savgol_filter(y, window, degree, deriv=order, delta=h)
            theirs[order].append(time.perf_counter() - t0)

print(f"scipy {scipy.__version__}, numpy {np.__version__}; {n} points, window {window}, degree {degree}; "
      "best of 9 runs each")
print(f"{'order':>5} {'scipy s':>10} {'ours s':>10} {'speed-up':>9} {'max diff / max |derivative|':>28}")
for order in (1, 2):
    t_scipy, t_ours = min(theirs[order]), min(ours[order])
    mine = np.fromfile(f"{work}/ours{order}.f64", dtype=np.float64)
    # Interior points only: scipy fits the ends, ours repeats the nearest interior value.
    # Each of our windows takes its own spacing from the float x values, which differ from
    # scipy's single delta by their rounding, so the difference is measured against the
    # size of the derivative over the curve.
    a, b = mine[half:n - half], ref[order][half:n - half]
    diff = np.max(np.abs(a - b)) / np.max(np.abs(b))
    print(f"{order:>5} {t_scipy:>10.4f} {t_ours:>10.4f} {t_scipy / t_ours:>8.1f}x {diff:>28.2e}")
EOF
