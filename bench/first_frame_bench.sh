#!/usr/bin/env bash
# From process start to the window's first frame, on an X server without a GPU (Xvfb),
# run by hand:
#   bench/first_frame_bench.sh [BUILD_APP_DIR] [ROUNDS]
# Each round starts the program in a fresh world with its log on, lets it run for a
# moment, ends it with SIGTERM (SDL turns that into a close) and reads the time of the
# first frame from its log ("DisplaySession first frame shown at ..."). Goal: under 150 ms.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
built=$(cd "${1:-$root/build/app}" && pwd)
rounds=${2:-10}
[ -x "$built/cadenzo" ] || { echo "bench: build the program first ($built/cadenzo)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "bench: Xvfb missing (apt install xvfb)" >&2; exit 1; }
work=$(mktemp -d /tmp/cadenzo-first-frame-XXXXXX)
display=:$((70 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display python3 - "$built" "$work" "$rounds" <<'PY'
import glob, os, re, signal, statistics, subprocess, sys, time
built, work, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
def world(n):
    w = f'{work}/r{n}'
    env = dict(os.environ, HOME=f'{w}/home', XDG_CONFIG_HOME=f'{w}/config', XDG_STATE_HOME=f'{w}/state',
               XDG_DATA_HOME=f'{w}/data', XDG_RUNTIME_DIR=f'{w}/runtime', XDG_CACHE_HOME=f'{w}/cache')
    for d in ('home', 'config', 'state', 'data', 'runtime', 'cache'):
        os.makedirs(f'{w}/{d}', mode=0o700)
    subprocess.run([f'{built}/cadenzo-cli', 'reg', 'set', 'HKEY_CURRENT_USER\\Software\\XAMO', 'Log', 'dword', '1'],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    return w, env
for device in ('pocketpc', 'pocketpc5', 'smartphone'):
    took = []
    for n in range(rounds):
        w, env = world(f'{device}{n}')
        start = time.time()
        program = subprocess.Popen([f'{built}/cadenzo', f'--device={device}'], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.5)
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=10)
        text = ''.join(open(l, 'rb').read()[2:].decode('utf-16-le', 'replace') for l in glob.glob(f'{w}/state/cadenzo/*'))
        found = re.search(r'first frame shown at (\d+) ms', text)
        if not found:
            sys.exit(f'bench: no first frame in the log of round {n} ({device})')
        took.append(int(found.group(1)) - start * 1000)
    print(f'{device}: first frame {statistics.median(took):.0f} ms after start (median of {rounds}; '
          f'best {min(took):.0f}, worst {max(took):.0f})')
PY
