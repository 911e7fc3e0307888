#!/usr/bin/python3
"""Where `cadenzo-cli cut` really starts and ends in MP3 sources, and how long they last.

For each source (CBR, VBR, MPEG-2.5) it compares the reader's duration with soxi -D,
cuts a few ranges, decodes each cut and the source with sox, and finds the cut's first
and last seconds in the source by cross-correlation. The codec delay of the whole
chain is measured once per source on a cut from 0 and taken off.

    /usr/bin/python3 bench/mp3_cut_alignment.py build/app/cadenzo-cli [WORK_FOLDER]

Needs sox, lame and python3-numpy.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

RATE = 8000  # both sides are compared at this rate, mono


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def decode(path):
    raw = run_bytes("sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE), "-")
    return np.frombuffer(raw, dtype="<i2").astype(np.float64)


def run_bytes(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def locate(piece, source, guess, window):
    """Offset (s) in `source` where `piece` fits best, searched guess +- window."""
    lo = max(0, int((guess - window) * RATE))
    hi = min(len(source), int((guess + window) * RATE) + len(piece))
    region = source[lo:hi]
    n = len(region) + len(piece)
    size = 1 << (n - 1).bit_length()
    corr = np.fft.irfft(np.fft.rfft(region, size) * np.conj(np.fft.rfft(piece, size)), size)
    best = int(np.argmax(corr[: len(region) - len(piece) + 1]))
    return (lo + best) / RATE


def cut(cli, source, start, end, out):
    run(cli, "cut", source, "--from", str(start), "--to", str(end), "-o", out, "--force")
    return decode(out)


def main():
    cli = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="cadenzo-align-")
    os.makedirs(work, exist_ok=True)
    wav = os.path.join(work, "source.wav")
    run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "40", "pinknoise")
    out = os.path.join(work, "cut.mp3")
    delays = {}

    def chain_delay(rate):
        """The delay of the cut's own chain (normaliser, encoder, decoder) for a source at
        `rate`, from a WAV source, whose reader is exact to the sample."""
        if rate not in delays:
            resampled = os.path.join(work, f"source_{rate}.wav")
            run("sox", wav, "-r", str(rate), resampled)
            pcm = decode(resampled)
            piece = cut(cli, resampled, 12.3, 17.3, out)
            start = locate(piece[: 2 * RATE], pcm, 12.3, 0.5) - 12.3
            # The end is found from the cut's last two seconds, which end with the
            # encoder's padding.
            end = locate(piece[-2 * RATE :], pcm, 15.3 + start, 0.5) + 2.0 - 17.3
            delays[rate] = (start, end)
            print(f"chain for {rate} Hz sources: start {start * 1000:.1f} ms, end {end * 1000:.1f} ms")
        return delays[rate]
    sources = {
        "CBR 128 kbit/s": ["--cbr", "-b", "128"],
        "VBR -V2": ["-V2"],
        "MPEG-2.5 8 kHz VBR": ["-V2", "--resample", "8"],
        "MPEG-2.5 8 kHz CBR 16": ["--cbr", "-b", "16", "--resample", "8"],
        "MPEG-2 22.05 kHz VBR": ["-V4", "--resample", "22.05"],
    }
    ranges = [(0.5, 5.0), (12.3, 17.3), (21.77, 30.0), (33.0, 38.5)]
    print(f"{'source':24} {'soxi -D':>9} {'cadenzo':>9} {'frame ms':>8}   {'from':>6} {'to':>6}  {'start err ms':>12} {'end err ms':>10}")
    for name, options in sources.items():
        mp3 = os.path.join(work, name.replace(" ", "_").replace("/", "") + ".mp3")
        run("lame", "--quiet", *options, wav, mp3)
        soxi = float(run("soxi", "-D", mp3))
        info = run(cli, "info", mp3)
        duration = float([l for l in info.splitlines() if "duration" in l][0].split()[1])
        rate = int([l for l in info.splitlines() if "sample rate" in l][0].split()[2])
        frame = (1152 if rate >= 32000 else 576) / rate
        source = decode(mp3)
        delay = chain_delay(rate)
        for start, end in ranges:
            piece = cut(cli, mp3, start, end, out)
            found = locate(piece[: 2 * RATE], source, start + delay[0], 0.5) - delay[0]
            found_end = locate(piece[-2 * RATE :], source, end - 2.0 + delay[1], 0.5) + 2.0 - delay[1]
            print(f"{name:24} {soxi:9.3f} {duration:9.3f} {frame * 1000:8.1f}   {start:6.2f} {end:6.2f}  "
                  f"{(found - start) * 1000:12.1f} {(found_end - end) * 1000:10.1f}")


if __name__ == "__main__":
    main()
