#!/usr/bin/env bash
# The reader of the formats FFmpeg reads for the program, side by side with FFmpeg
# itself on the same 60-minute songs, run by hand on a quiet machine:
#   bench/ffmpeg_reader_bench.sh [BENCH_BUILD_DIR] [CLI]
# The build folder is one configured with -DCADENZO_BENCH=ON (for audio_decode and
# waveform_bench); CLI is a cadenzo-cli. Goals: a whole decode of WebM/Opus, WMA and
# AIFF at most 1.1 x `ffmpeg -v quiet -i FILE -f null -`; a seek under 50 ms; the cut of
# 30 s from the WebM at most 1.2 x FFmpeg's own cut to a 64 kbit/s mono MP3. Each pair
# runs alternately, best of three. Fixtures go to a temporary folder (about 200 MB).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cli=${2:-$root/build/app/cadenzo-cli}
decoder=$build/bench/audio/audio_decode
for tool in ffmpeg sox python3; do command -v $tool >/dev/null || { echo "bench: $tool missing" >&2; exit 1; }; done
[ -x "$decoder" ] || { echo "bench: build $decoder first (cmake -DCADENZO_BENCH=ON)" >&2; exit 1; }
[ -x "$cli" ] || { echo "bench: build cadenzo-cli first ($cli)" >&2; exit 1; }
work=$(mktemp -d /tmp/cadenzo-ffmpeg-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "bench: making 60-minute fixtures in $work" >&2
sox -q -n -r 48000 -c 2 -b 16 "$work/song.wav" synth 3600 sine 220 sine 277 sine 330 sine 440 tremolo 3 40 vol 0.4
ffmpeg -v quiet -y -i "$work/song.wav" -c:a libopus -b:a 128k -compression_level 0 "$work/song.webm"
ffmpeg -v quiet -y -i "$work/song.wav" -ar 44100 -c:a wmav2 -b:a 128k "$work/song.wma"
ffmpeg -v quiet -y -i "$work/song.wav" -ar 44100 -c:a pcm_s16be "$work/song.aiff"
ffmpeg -v quiet -y -i "$work/song.wav" -ar 44100 -c:a flac "$work/song.flac"
rm "$work/song.wav"

python3 - "$work" "$decoder" "$cli" <<'PY'
import os, subprocess, sys, time
work, decoder, cli = sys.argv[1:]

def best(argv, rounds=3):
    times = []
    for _ in range(rounds):
        start = time.monotonic()
        subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return min(times)

def pair(what, ours, theirs, goal):
    a, b = [], []
    for _ in range(3):  # alternately, so that both see the same machine
        a.append(best(ours, 1))
        b.append(best(theirs, 1))
    ratio = min(a) / min(b)
    print(f"{what:34} ours {min(a) * 1000:8.0f} ms  ffmpeg {min(b) * 1000:8.0f} ms  ratio {ratio:.2f} (goal <= {goal})")

for name in ("song.webm", "song.wma", "song.aiff"):
    path = os.path.join(work, name)
    pair(f"decode {name}", [decoder, path], ["ffmpeg", "-v", "quiet", "-i", path, "-f", "null", "-"], 1.1)

webm = os.path.join(work, "song.webm")
out = os.path.join(work, "cut.mp3")
ffmpeg_out = os.path.join(work, "ffmpeg_cut.mp3")
pair("cut 30 s at 45:00 of song.webm",
     [cli, "cut", webm, "--from", "2700", "--to", "2730", "--bitrate", "64", "-o", out, "--force"],
     ["ffmpeg", "-v", "quiet", "-y", "-ss", "2700", "-t", "30", "-i", webm, "-ac", "1", "-b:a", "64k", ffmpeg_out], 1.2)

for name in ("song.webm", "song.wma", "song.aiff"):
    seeks = subprocess.run([decoder, os.path.join(work, name), "1", "1800", "3000.5", "600", "3599"],
                           check=True, capture_output=True, text=True).stdout.strip().splitlines()
    print(f"seeks in {name}: " + "; ".join(line.split(": ", 1)[1] for line in seeks) + " (goal < 50 ms)")
PY
# The waveform's scan on both cores, of the WebM and of a FLAC, against FFmpeg's decode
# of the same file (goals: the whole scan at most 0.6 x, the first column under 100 ms).
scan=$build/bench/workflow/waveform_bench
if [ -x "$scan" ]; then
  for name in song.webm song.flac; do
    echo "waveform of $name (ffmpeg -f null: see its decode line above; FLAC's:" \
      "$(python3 -c 'import subprocess,sys,time;s=time.monotonic();subprocess.run(sys.argv[1:],check=True);print(f"{(time.monotonic()-s)*1000:.0f} ms")' \
        ffmpeg -v quiet -i "$work/$name" -f null -))"
    WAVEFORM_BENCH_SONG="$work/$name" "$scan" --benchmark_filter='ScanWhole|FirstColumn' --benchmark_counters_tabular=true
  done
else
  echo "bench: build $scan for the waveform's figures" >&2
fi
