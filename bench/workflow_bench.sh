#!/usr/bin/env bash
# The real program's figures, run by hand:
#   bench/workflow_bench.sh [BUILD_APP_DIR] [ROUNDS]
# - start-up at 480x640 (Pocket PC with soft keys, the default skin): from exec to the
#   main form's first frame, and the four "==== " steps from the program's log;
# - peak memory (maximum resident set) while previewing a 60-minute MP3, and idle.
# The program runs headless from a script in a program folder of its own, with fresh
# per-user folders; fixtures are shared with build/bench/workflow/workflow_bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
built=$(cd "${1:-$root/build/app}" && pwd)  # absolute: the program folder links to it
rounds=${2:-9}
fixtures=/tmp/cadenzo-workflow-bench
work=$(mktemp -d /tmp/cadenzo-workflow-bench-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
for tool in sox lame python3; do command -v $tool >/dev/null || { echo "bench: $tool missing" >&2; exit 1; }; done
[ -x "$built/cadenzo" ] || { echo "bench: build the program first ($built/cadenzo)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }

mkdir -p "$fixtures" "$work/app" "$work/home/Music" "$work/config" "$work/state" "$work/data"
if [ ! -f "$fixtures/song3600.mp3" ]; then
  echo "bench: making a 60-minute MP3 (once)" >&2
  sox -q -n -r 44100 -c 2 -b 16 -t wav - synth 3600 sine 220 sine 330 sine 440 tremolo 3 40 vol 0.4 |
    lame --quiet -b 128 - "$fixtures/song3600.mp3"
fi
ln -s "$fixtures/song3600.mp3" "$work/home/Music/song3600.mp3"
cp "$built/cadenzo" "$work/app/"
for item in "$built"/skins "$built"/help "$built"/*.lng; do ln -s "$item" "$work/app/"; done
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
"$built/cadenzo-cli" reg set 'HKEY_CURRENT_USER\Software\XAMO' Log dword 1 >/dev/null
args=(--device=pocketpc5 --screen=480x640)

# Start-up: the first screenshot is written once the main form has drawn its first
# frame; a second one right after it gives what taking a screenshot itself costs.
cat >"$work/startup.txt" <<STEPS
screenshot $work/a.png
screenshot $work/b.png
STEPS
python3 - "$work" "$rounds" "${args[@]}" <<'PY'
import glob, os, statistics, subprocess, sys, time
work, rounds, args = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
first, shot, steps = [], [], {}
for _ in range(rounds):
    for f in glob.glob(work + '/state/cadenzo/*') + glob.glob(work + '/*.png'):
        os.remove(f)
    start = time.time_ns()
    subprocess.run([work + '/app/cadenzo', *args, '--script', work + '/startup.txt'], check=True)
    a, b = os.stat(work + '/a.png').st_mtime_ns, os.stat(work + '/b.png').st_mtime_ns
    shot.append((b - a) / 1e6)
    first.append((a - start) / 1e6 - shot[-1])
    for log in glob.glob(work + '/state/cadenzo/*'):
        for line in open(log, 'rb').read()[2:].decode('utf-16-le').splitlines():
            if line.startswith('==== '):
                name, seconds = line[5:].rsplit(' ', 1)
                steps.setdefault(name, []).append(float(seconds) * 1000)
print(f'start-up to the first frame, 480x640 (median of {rounds}): {statistics.median(first):.1f} ms'
      f'  (a screenshot, {statistics.median(shot):.1f} ms, taken off)')
for name, values in steps.items():
    print(f'  ==== {name:<36} {statistics.median(values):6.1f} ms')
PY

# Peak memory: previewing the 60-minute MP3 for five seconds, and the program idle.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def setting(key, value):
    return key + ' ' + value + '\n'
text = setting('CurrentFolder', work + '/home/Music') + setting('SelectedPath', work + '/home/Music/song3600.mp3')
open(work + '/app/Settings.ini', 'wb').write(b'\xff\xfe' + text.encode('utf-16-le'))
PY
cat >"$work/preview.txt" <<'STEPS'
wait form FormMain
key Enter
wait log "FormMain::start_preview position=0 " 10
wait 5
STEPS
cat >"$work/idle.txt" <<'STEPS'
wait form FormMain
wait 1
STEPS
peak() { /usr/bin/time -f %M "$work/app/cadenzo" "${args[@]}" --script "$1" 2>&1 >/dev/null | tail -1; }
echo "peak memory while previewing a 60-minute MP3: $(peak "$work/preview.txt") KB"
echo "peak memory idle on the file list:            $(peak "$work/idle.txt") KB"
