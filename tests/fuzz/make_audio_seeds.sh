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
rm "$out/tone44.wav"
