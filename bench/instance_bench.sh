#!/usr/bin/env bash
# Many second copies at once, run by hand:
#   bench/instance_bench.sh [BUILD_APP_DIR] [COPIES]
# A running copy (headless, log on) is started in a world of its own; then COPIES
# copies are started at once, each naming a folder of its own. The figure is the time
# from the first start to the last copy's end; every copy must end with 0 and every
# folder must arrive at the running copy (its log's on_instance_command lines).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
built=$(cd "${1:-$root/build/app}" && pwd)
copies=${2:-200}
work=$(mktemp -d /tmp/cadenzo-instance-bench-XXXXXX)
[ -x "$built/cadenzo" ] || { echo "bench: build the program first ($built/cadenzo)" >&2; exit 1; }
mkdir -p "$work/home" "$work/config" "$work/state" "$work/data" "$work/runtime" "$work/folders"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
export XDG_RUNTIME_DIR=$work/runtime CADENZO_DISPLAY=headless
"$built/cadenzo-cli" reg set 'HKEY_CURRENT_USER\Software\XAMO' Log dword 1 >/dev/null
"$built/cadenzo" --headless &
running=$!
trap 'kill "$running" 2>/dev/null; wait "$running" 2>/dev/null; rm -rf "$work"' EXIT
python3 - "$built/cadenzo" "$work" "$copies" <<'PY'
import glob, os, subprocess, sys, time
program, work, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
# The running copy is ready once its main form has logged its first frame's steps.
for _ in range(500):
    logs = glob.glob(work + '/state/cadenzo/*')
    if logs and any('==== load_settings' in open(l, 'rb').read()[2:].decode('utf-16-le', 'replace') for l in logs):
        break
    time.sleep(0.02)
folders = []
for i in range(copies):
    folder = f'{work}/folders/f{i:03d}'
    os.mkdir(folder)
    folders.append(folder)
start = time.monotonic()
started = [subprocess.Popen([program, folder], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) for folder in folders]
codes = [p.wait() for p in started]
elapsed = time.monotonic() - start
failed = [(f, c, p.stderr.read().decode()) for f, c, p in zip(folders, codes, started) if c != 0]
time.sleep(0.5)
text = ''.join(open(l, 'rb').read()[2:].decode('utf-16-le', 'replace') for l in glob.glob(work + '/state/cadenzo/*'))
arrived = {line.split('\\')[-1] for line in text.splitlines() if 'FormMain::on_instance_command' in line}
missing = [f for f in folders if os.path.basename(f) not in arrived]
print(f'{copies} second copies at once: {elapsed:.2f} s to the last one\'s end; '
      f'{copies - len(failed)} ended with 0; {copies - len(missing)} command lines arrived')
for f, c, err in failed[:5]:
    print(f'  {f}: exit {c}: {err.strip()}')
sys.exit(1 if failed or missing else 0)
PY
