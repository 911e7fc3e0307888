#!/usr/bin/env bash
# The waveform's scan side by side with FFmpeg decoding the same 60-minute MP3, run by
# hand on a quiet machine:
#   bench/waveform_bench.sh [BENCH_BUILD_DIR]
# The build folder is one configured with -DCADENZO_BENCH=ON. Goals: the whole scan
# within 0.6 x FFmpeg's decode, the first column under 100 ms, the cached waveform
# under 10 ms, the bar's paint under 0.5 ms and a frame under 16 ms during a scan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
bench=$build/bench/workflow/waveform_bench
[ -x "$bench" ] || { echo "bench: build $bench first (cmake -DCADENZO_BENCH=ON)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "bench: ffmpeg missing" >&2; exit 1; }
"$bench" --benchmark_filter='ScanWhole' >/dev/null  # makes the song once
song=/tmp/cadenzo-waveform-bench/song3600.mp3
python3 - "$song" <<'PY'
import subprocess, sys, time
best = None
for _ in range(3):
    start = time.monotonic()
    subprocess.run(["ffmpeg", "-v", "quiet", "-i", sys.argv[1], "-f", "null", "-"], check=True)
    took = time.monotonic() - start
    best = took if best is None else min(best, took)
print(f"ffmpeg -v quiet -i song3600.mp3 -f null -: best of 3 {best * 1000:.0f} ms")
PY
"$bench" --benchmark_counters_tabular=true
