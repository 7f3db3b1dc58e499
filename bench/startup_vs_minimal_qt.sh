#!/usr/bin/env bash
# Start-up to the first frame of the workbench (bench_startup: the program's own start, until
# its main window has painted once) against a minimal Qt 6 widget program timed the same way
# (bench_startup_minimal), as whole processes. The two take turns, 20 pairs after 2 pairs of
# warm-up; the medians of wall time, processor time (user + system) and peak resident memory
# are printed with their ratios, pair by pair. Runs on the display given in DISPLAY, or on a
# virtual one (Xvfb) when there is none; the working folder holds the example line table and
# coefficients.
#
# Usage: bench/startup_vs_minimal_qt.sh [build-dir]   (default: build/bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/bench}")"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j1 --target bench_startup bench_startup_minimal >/dev/null 2>&1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/examples/TableValues.txt" "$root/examples/Coeffs.txt" "$work/"

run() {
  (cd "$work" && /usr/bin/python3 - "$build/bench/bench_startup" "$build/bench/bench_startup_minimal" <<'EOF'
import os, subprocess, sys, time

ours, minimal = sys.argv[1], sys.argv[2]

def once(program):
    t0 = time.perf_counter()
    p = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if status != 0:
        sys.exit(f"{program} ended with status {status}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024

pairs = []
for i in range(22):
    a, b = once(ours), once(minimal)
    if i >= 2:
        pairs.append((a, b))
med = lambda v: sorted(v)[len(v) // 2]
print(f"{len(pairs)} pairs; load average {os.getloadavg()[0]:.2f}; display {os.environ.get('DISPLAY', '')}")
print(f"{'':22} {'wall ms':>8} {'cpu ms':>8} {'peak MiB':>9}")
for name, k in (("bench_startup", 0), ("minimal Qt program", 1)):
    print(f"{name:22} {med([p[k][0] for p in pairs]) * 1e3:8.1f} {med([p[k][1] for p in pairs]) * 1e3:8.1f} "
          f"{med([p[k][2] for p in pairs]):9.1f}")
print(f"speed of the workbench against the minimal program (median of the pairs' ratios): "
      f"wall {med([p[1][0] / p[0][0] for p in pairs]):.2f}x, cpu {med([p[1][1] / p[0][1] for p in pairs]):.2f}x")
EOF
  )
}

if [ -n "${DISPLAY:-}" ]; then
  run
else
  # xvfb-run is a POSIX shell script, which drops exported bash functions: run this script
  # again under it instead.
  rm -rf "$work"
  trap - EXIT
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build"
fi
