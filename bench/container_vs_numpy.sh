#!/usr/bin/env bash
# Times the container reader (TSpectrsReader::Read) against numpy reading the same file:
# np.fromfile of the whole file, and a plain read of it into a buffer that is already in
# memory (the machine's limit: no page to fault, nothing to check). The file holds 10^4
# curves of 3648 points in one layer with twelve attributes each (about 295 MB), as a long
# campaign records them; all reads are from the page cache.
#
# Both sides take turns (three rounds of five reads each) and the medians are compared, so
# that load from other processes falls on both alike. The peak resident memory of one read
# is given as a multiple of the file's size for the reader and for np.fromfile.
#
# Usage: bench/container_vs_numpy.sh [build-dir] [curves]   (default: build/bench, 10000)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build/bench}")"
curves="${2:-10000}"

# numpy from Debian; Debian's own interpreter is the one that sees it.
py=/usr/bin/python3
if ! "$py" -c 'import numpy' 2>/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if ! apt-cache policy python3-numpy 2>/dev/null | grep -q 'Candidate: [0-9]'; then $SUDO apt-get update; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends python3-numpy
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNEL_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j1 --target bench_container >/dev/null 2>&1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
file="$work/campaign.spectrs"

"$py" - "$file" "$curves" <<'EOF'
import struct, sys
import numpy as np

path, curves, points = sys.argv[1], int(sys.argv[2]), 3648

def record(rtype, name, payload):
    n = name.encode("utf-16-le")
    return struct.pack("<II", rtype, len(n)) + n + struct.pack("<II", 0, len(payload)) + payload

x = (300 + np.arange(points) * (300.0 / (points - 1))).astype("<f4").tobytes()
rng = np.random.default_rng(11)
pool = [(400 + 50 * rng.standard_normal(points)).astype("<f4").tobytes() for _ in range(64)]
with open(path, "wb") as f:
    f.write(b"SPCS" + struct.pack("<i", curves))
    for c in range(curves):
        attrs = [record(0, "a", struct.pack("<H", a)) for a in range(1, 10)]
        attrs.append(record(2, "Комментарий", f"shot {c + 1}".encode("utf-16-le")))
        attrs.append(record(3, "date", struct.pack("<I", 2013 << 16 | 10 << 8 | (1 + c % 28))))
        attrs.append(record(4, "time", struct.pack("<I", (10 + c // 3600 % 12) << 16 | (c // 60 % 60) << 8 | c % 60)))
        f.write(struct.pack("<i", len(attrs)) + b"".join(attrs) + struct.pack("<i", 0))
        f.write(struct.pack("<III", points, 1, 1) + x + pool[c % len(pool)])
EOF

"$py" - "$file" "$build/bench/bench_container" <<'EOF'
import json, os, subprocess, sys, time
import numpy as np

path, bench = sys.argv[1], sys.argv[2]
size = os.path.getsize(path)

def ours():
    env = dict(os.environ, VARNEL_CONTAINER=path)
    out = subprocess.run([bench, "--benchmark_filter=BM_ReadContainerFile/threads:1", "--benchmark_repetitions=5",
                          "--benchmark_min_time=0.01", "--benchmark_format=json"],
                         env=env, check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)["benchmarks"] if b.get("run_type") == "iteration"]
    scale = {"ms": 1e3, "us": 1e6, "ns": 1e9, "s": 1}[runs[0]["time_unit"]]
    return [b["real_time"] / scale for b in runs], runs[0]["peak_over_data"], int(runs[0]["curves"])

def fromfile():
    t0 = time.perf_counter()
    a = np.fromfile(path, dtype=np.uint8)
    t = time.perf_counter() - t0
    assert a.size == size
    return t

buf = bytearray(size)
def plain_read():
    with open(path, "rb", buffering=0) as f:
        t0 = time.perf_counter()
        got = f.readinto(buf)
        t = time.perf_counter() - t0
    assert got == size
    return t

t_ours, t_np, t_plain = [], [], []
peak, curves = 0.0, 0
for rnd in range(3):
    t, peak, curves = ours()
    t_ours += t
    for _ in range(5):
        t_np.append(fromfile())
        t_plain.append(plain_read())

# Peak resident memory of one np.fromfile in a fresh interpreter, beyond the interpreter's own.
# (VmHWM of the process itself: ru_maxrss would carry over this process's own peak.)
probe = ("import numpy as np, sys\n"
         "def hwm():\n"
         "    for line in open('/proc/self/status'):\n"
         "        if line.startswith('VmHWM:'): return int(line.split()[1])\n"
         "before = hwm()\n"
         "a = np.fromfile(sys.argv[1], dtype=np.uint8)\n"
         "print((hwm() - before) * 1024 / a.size)\n")
np_peak = float(subprocess.run([sys.executable, "-c", probe, path], check=True, capture_output=True,
                               text=True).stdout)

med = lambda v: sorted(v)[len(v) // 2]
mb = size / 1e6
print(f"numpy {np.__version__}; {curves} curves, {mb:.1f} MB; medians of 15 reads each; "
      f"load average {os.getloadavg()[0]:.2f}")
print(f"{'':24} {'ms':>8} {'MB/s':>8} {'peak RSS / file':>16}")
print(f"{'TSpectrsReader::Read':24} {med(t_ours) * 1e3:8.1f} {mb / med(t_ours):8.0f} {peak:16.2f}")
print(f"{'np.fromfile':24} {med(t_np) * 1e3:8.1f} {mb / med(t_np):8.0f} {np_peak:16.2f}")
print(f"{'plain read (warm buffer)':24} {med(t_plain) * 1e3:8.1f} {mb / med(t_plain):8.0f}")
print(f"reader / np.fromfile speed: {med(t_np) / med(t_ours):.2f}x; "
      f"reader / plain read speed: {med(t_plain) / med(t_ours):.2f}x")
EOF
