#!/usr/bin/env bash
# Seeds for the audio fuzz target: a short tone in every format the program reads.
set -euo pipefail
out=$1
mkdir -p "$out"
tone() { sox -q -n -r "$1" -c "$2" -b 16 "$3" synth 0.3 sine 440 gain -6; }
tone 22050 1 "$out/tone.wav"
sox -q -n -r 8000 -c 2 -b 8 -e unsigned-integer "$out/tone8.wav" synth 0.2 sine 440
sox -q "$out/tone.wav" -e ms-adpcm "$out/adpcm.wav"
sox -q "$out/tone.wav" -r 8000 -e gsm-full-rate "$out/gsm.wav"
lame --quiet -b 32 "$out/tone.wav" "$out/tone.mp3"
oggenc -Q -o "$out/tone.ogg" "$out/tone.wav"
tone 44100 2 "$out/tone44.wav"
mpcenc --silent --overwrite "$out/tone44.wav" "$out/tone.mpc" 2>/dev/null
flac -s -f "$out/tone44.wav" -o "$out/tone.flac"
opusenc --quiet "$out/tone.wav" "$out/tone.opus"
ffmpeg -v quiet -y -i "$out/tone.wav" -c:a aac -b:a 32k "$out/tone.m4a"
ffmpeg -v quiet -y -i "$out/tone.wav" -c:a alac "$out/alac.m4a"
# The containers FFmpeg's module reads for the program, each with its usual codec.
seed() { ffmpeg -v quiet -y -i "$out/tone.wav" "$@"; }
seed -c:a libopus -b:a 24k "$out/tone.webm"
seed -c:a libvorbis -q:a 0 "$out/vorbis.mkv"
seed -c:a wmav2 -b:a 32k "$out/tone.wma"
seed -c:a pcm_s16be "$out/tone.aiff"
seed -c:a alac "$out/tone.caf"
seed -c:a wavpack "$out/tone.wv"
seed -c:a tta "$out/tone.tta"
seed -c:a ac3 -b:a 64k "$out/tone.ac3"
seed -c:a aac -b:a 32k "$out/tone.aac"
seed -c:a mp3 -b:a 32k "$out/mp3.mp4"
rm "$out/tone44.wav"
