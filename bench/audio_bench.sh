#!/usr/bin/env bash
# Side-by-side timings of cadenzo-cli against its peers, run by hand:
#   bench/audio_bench.sh [CLI] [ROUNDS] [BASELINE_CLI]
# With DECODER naming build/bench/audio/audio_decode (a build with -DCADENZO_BENCH=ON),
# the decode of a 60-minute FLAC is timed against FFmpeg's as well.
# Each pair runs alternately (A B A B ...); single-threaded pairs are pinned to one
# core. Prints medians and ratios. A BASELINE_CLI (an earlier build) is timed in the
# same rounds, so a change is measured against what it replaces, not against a
# figure from another day. Fixtures go to a temporary folder (about 60 MB).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/app/cadenzo-cli}
rounds=${2:-7}
baseline=${3:-}
work=$(mktemp -d /tmp/cadenzo-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
decoder=${DECODER:-}
for tool in sox soxi lame taskset ffmpeg flac; do command -v $tool >/dev/null || { echo "bench: $tool missing" >&2; exit 1; }; done
[ -x "$cli" ] || { echo "bench: build cadenzo-cli first ($cli)" >&2; exit 1; }

# Something music-like: a chord, a beat of noise bursts and a slow tremolo.
synth() {  # seconds out.mp3
  sox -q -n -r 44100 -c 2 -b 16 -t wav - synth "$1" sine 220 sine 277 sine 330 sine 440 \
      tremolo 3 40 vol 0.4 | lame --quiet -b 128 - "$2"
}
echo "bench: making fixtures in $work" >&2
synth 180 "$work/song3.mp3"
synth 3600 "$work/song60.mp3"
sox -q "$work/song3.mp3" "$work/prepared.wav" trim 60 30 remix - norm -2.5
ffmpeg -v quiet -i "$work/song3.mp3" -c:a aac -b:a 128k "$work/song3.m4a"
if [ -n "$decoder" ]; then
  sox -q -n -r 44100 -c 2 -b 16 "$work/song60.flac" synth 3600 sine 220 sine 277 sine 330 sine 440 tremolo 3 40 vol 0.4
fi

now() { date +%s.%N; }
# run_once NAME CMD...: appends the wall time of one run to $work/NAME.times
run_once() {
  local name=$1; shift
  local start end
  start=$(now)
  "$@" >/dev/null 2>&1
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f\n", b - a}' >>"$work/$name.times"
}
median() { sort -g "$work/$1.times" | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }

pin="taskset -c 1"
for ((i = 0; i < rounds; i++)); do
  run_once cut_pinned $pin "$cli" cut "$work/song3.mp3" --from 60 --to 90 --bitrate 64 --force -o "$work/ours.mp3"
  run_once sox_pinned $pin sox -q "$work/song3.mp3" -C 64 "$work/sox.mp3" trim 60 30 remix - norm -2.5
  run_once lame_pinned $pin lame --quiet -m m -b 64 "$work/prepared.wav" "$work/lame.mp3"
  run_once decode_pinned $pin sox -q "$work/song3.mp3" -n trim 60 30
  run_once cut_free "$cli" cut "$work/song3.mp3" --from 60 --to 90 --bitrate 64 --force -o "$work/ours.mp3"
  run_once sox_free sox -q "$work/song3.mp3" -C 64 "$work/sox.mp3" trim 60 30 remix - norm -2.5
  run_once info60 $pin "$cli" info "$work/song60.mp3"
  run_once soxi60 $pin soxi -D "$work/song60.mp3"
  run_once info3 $pin "$cli" info "$work/song3.mp3"
  run_once soxi3 $pin soxi -D "$work/song3.mp3"
  run_once m4r_pinned $pin "$cli" cut "$work/song3.mp3" --from 60 --to 90 --bitrate 64 --format m4r --force -o "$work/ours.m4r"
  run_once ffmpeg_aac_pinned $pin ffmpeg -v quiet -y -ss 60 -t 30 -i "$work/song3.mp3" -ac 1 -c:a aac -b:a 64k "$work/ffmpeg.m4a"
  run_once ffmpeg_peak_pinned $pin ffmpeg -v quiet -y -ss 60 -t 30 -i "$work/song3.mp3" -ac 1 -af volumedetect -f null -
  run_once loudness_pinned $pin "$cli" cut "$work/song3.mp3" --from 60 --to 90 --bitrate 64 --level loudness --force -o "$work/ours.mp3"
  if [ -n "$decoder" ]; then
    run_once flac_ours $pin "$decoder" "$work/song60.flac"
    run_once flac_ffmpeg $pin ffmpeg -v quiet -i "$work/song60.flac" -f null -
  fi
  if [ -n "$baseline" ]; then
    run_once base_pinned $pin "$baseline" cut "$work/song3.mp3" --from 60 --to 90 --bitrate 64 --force -o "$work/base.mp3"
    run_once base_free "$baseline" cut "$work/song3.mp3" --from 60 --to 90 --bitrate 64 --force -o "$work/base.mp3"
  fi
done

cut=$(median cut_pinned); sox=$(median sox_pinned); lame=$(median lame_pinned); decode=$(median decode_pinned)
floor=$(awk -v l="$lame" -v d="$decode" 'BEGIN {printf "%.6f", l + 2 * d}')
echo "rounds: $rounds (medians, seconds)"
printf 'encode alone (lame -m m -b 64, 30 s WAV)   %.3f\n' "$lame"
printf 'decode the fragment once (sox trim)         %.3f  (%.2f x encode)\n' "$decode" "$(ratio "$decode" "$lame")"
printf 'two-pass floor (encode + 2 decodes)         %.3f  (%.2f x encode)\n' "$floor" "$(ratio "$floor" "$lame")"
printf 'sox, one core                               %.3f  (%.2f x encode)\n' "$sox" "$(ratio "$sox" "$lame")"
printf 'cadenzo-cli cut, one core                   %.3f  (%.2f x floor, %.2f x sox)\n' "$cut" "$(ratio "$cut" "$floor")" "$(ratio "$cut" "$sox")"
printf 'sox, free                                   %.3f\n' "$(median sox_free)"
printf 'cadenzo-cli cut, free                       %.3f  (%.2f x sox free)\n' "$(median cut_free)" "$(ratio "$(median cut_free)" "$(median sox_free)")"
if [ -n "$baseline" ]; then
  printf 'baseline cut, one core                      %.3f  (%.2f x sox; this build %.2f x the baseline)\n' "$(median base_pinned)" \
    "$(ratio "$(median base_pinned)" "$sox")" "$(ratio "$cut" "$(median base_pinned)")"
  printf 'baseline cut, free                          %.3f  (%.2f x sox free; this build %.2f x the baseline)\n' "$(median base_free)" \
    "$(ratio "$(median base_free)" "$(median sox_free)")" "$(ratio "$(median cut_free)" "$(median base_free)")"
fi
m4r=$(median m4r_pinned); aac=$(median ffmpeg_aac_pinned)
aac2=$(awk -v a="$aac" -v b="$(median ffmpeg_peak_pinned)" 'BEGIN {printf "%.6f", a + b}')
printf 'ffmpeg -ss 60 -t 30 -ac 1 -c:a aac -b:a 64k   %.3f  (one pass, no level)\n' "$aac"
printf 'the same after a volumedetect pass          %.3f  (two passes, as a peak level needs)\n' "$aac2"
printf 'cadenzo-cli cut --format m4r, one core      %.3f  (%.2f x ffmpeg, %.2f x ffmpeg with its level pass)\n' "$m4r" \
  "$(ratio "$m4r" "$aac")" "$(ratio "$m4r" "$aac2")"
printf 'cadenzo-cli cut --level loudness, one core  %.3f  (%.2f x the peak cut)\n' "$(median loudness_pinned)" \
  "$(ratio "$(median loudness_pinned)" "$cut")"
if [ -n "$decoder" ]; then
  printf 'decode, 60-minute FLAC: ours %.3f  ffmpeg -f null %.3f  (%.2f x)\n' "$(median flac_ours)" "$(median flac_ffmpeg)" \
    "$(ratio "$(median flac_ours)" "$(median flac_ffmpeg)")"
fi
printf 'info, 60-minute MP3: cadenzo-cli %.4f  soxi -D %.4f  (%.2f x)\n' "$(median info60)" "$(median soxi60)" "$(ratio "$(median info60)" "$(median soxi60)")"
printf 'info, 3-minute MP3:  cadenzo-cli %.4f  soxi -D %.4f  (%.2f x)\n' "$(median info3)" "$(median soxi3)" "$(ratio "$(median info3)" "$(median soxi3)")"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
echo "peak memory (KB):"
echo "  cadenzo-cli cut, 3-minute source:  $(peak "$cli" cut "$work/song3.mp3" --from 60 --to 90 --force -o "$work/ours.mp3")"
echo "  cadenzo-cli cut, 60-minute source: $(peak "$cli" cut "$work/song60.mp3" --from 1800 --to 1830 --force -o "$work/ours.mp3")"
echo "  cadenzo-cli cut, 60-minute source, M4R at even loudness: $(peak "$cli" cut "$work/song60.mp3" --from 1800 --to 1830 --format m4r --level loudness --force -o "$work/ours.m4r")"
echo "  cadenzo-cli cut, 60-minute source, Ogg with fades:      $(peak "$cli" cut "$work/song60.mp3" --from 1800 --to 1830 --format ogg --fade-in 1 --fade-out 2 --force -o "$work/ours.ogg")"
echo "  cadenzo-cli cut, whole 60-minute source as M4R:         $(peak "$cli" cut "$work/song60.mp3" --format m4r --force -o "$work/all.m4r")"
echo "  cadenzo-cli cut, 3-minute M4A source to MP3:            $(peak "$cli" cut "$work/song3.m4a" --from 60 --to 90 --force -o "$work/ours.mp3")"
# What the M4A reader and the M4R writer cost before any work: the FFmpeg module
# loaded and nothing done, and Debian's FFmpeg libraries alone, without our module.
module=$(dirname "$cli")/../lib/cadenzo/cadenzo-ffmpeg.so
if [ -f "$module" ] && ${CXX:-c++} -O2 "$root/bench/audio/library_load.cpp" -o "$work/library_load" -ldl 2>/dev/null; then
  ffmpeg_libraries=$(ldd "$module" | awk '$1 ~ /^lib(avcodec|avformat|avutil|swresample)\./ {print $3}')
  echo "  the FFmpeg module loaded, nothing done:                 $(peak "$work/library_load" "$module")"
  echo "  Debian's libav*/libswresample loaded, nothing done:     $(peak "$work/library_load" $ffmpeg_libraries)"
fi
echo "  sox, 3-minute source:              $(peak sox -q "$work/song3.mp3" -C 64 "$work/sox.mp3" trim 60 30 remix - norm -2.5)"
