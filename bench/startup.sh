#!/usr/bin/env bash
# Start-up benchmark of the desktop program (run on demand; not a test).
#
# For each of N starts (default 10) with an empty store in a fresh folder: the time from launch
# to the page's first command reaching the dispatcher, and the sum of the proportional set size
# (PSS) of the program's processes (its own and WebKit's helpers) once the start-up has settled.
# Prints every run and the medians. Targets: start-up <= 800 ms, PSS <= 200 MB.
#
# The program writes the moment of its first command (nanoseconds since the epoch) to the file
# named by PELKO_TRACE_FIRST_COMMAND; it reads that variable only when it is set.
#
# usage: bench/startup.sh [build/release/pelko-hosts] [runs]
# Runs in private mount and network namespaces (root), with /etc/hosts bind-mounted from a
# temporary copy, under its own Xvfb; the OS file cache stays warm between starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=$(realpath "${1:-$root/build/release/pelko-hosts}")
runs=${2:-10}

if [ -z "${PELKO_BENCH_INNER:-}" ]; then
  [ -x "$executable" ] || { echo "no program at $executable; build it first (scripts/run builds it)" >&2; exit 1; }
  exec unshare -m -n dbus-run-session -- env PELKO_BENCH_INNER=1 bash "$0" "$executable" "$runs"
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -- -"$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp /etc/hosts "$work/hosts"
mount --bind "$work/hosts" /etc/hosts
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export NO_AT_BRIDGE=1

# Every process whose parent chain leads to $1, $1 included.
family() {
  local pids=$1 next=$1 found
  while [ -n "$next" ]; do
    found=$(for p in $next; do pgrep -P "$p" || true; done | tr '\n' ' ')
    pids="$pids $found"
    next=$found
  done
  echo "$pids"
}

pss_kib() {
  local total=0 pid value
  for pid in $(family "$1"); do
    value=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${value:-0}))
  done
  echo "$total"
}

# A pause that starts no process: a poll loop of `sleep` calls would compete with the program
# it measures for the processor.
exec {pause_fd}<> <(:)
pause() { read -r -t "$1" -u "$pause_fd" || true; }

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: > "$work/startup_ms"
: > "$work/pss_kib"
for run in $(seq "$runs"); do
  app="$work/run$run"
  mkdir -p "$app"
  cp "$executable" "$app/pelko-hosts"
  start=${EPOCHREALTIME/./}000
  PELKO_TRACE_FIRST_COMMAND="$app/first-command" setsid "$app/pelko-hosts" > "$app/output.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 300); do [ -s "$app/first-command" ] && break; pause 0.01; done
  [ -s "$app/first-command" ] || { echo "run $run: no command reached the dispatcher" >&2; cat "$app/output.log" >&2; exit 1; }
  startup_ms=$(( ($(cat "$app/first-command") - start) / 1000000 ))
  # Settled: the start-up's store exists and the page has had a moment to finish its work.
  for _ in $(seq 100); do [ -f "$app/data/manifest.json" ] && break; pause 0.05; done
  pause 2
  pss=$(pss_kib "$program_pid")
  echo "run $run: first command after ${startup_ms} ms, PSS $((pss / 1024)) MB"
  echo "$startup_ms" >> "$work/startup_ms"
  echo "$pss" >> "$work/pss_kib"
  kill -- -"$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
done
echo "median start-up to the first command: $(median < "$work/startup_ms") ms (target <= 800 ms)"
echo "median PSS of the program's processes: $(( $(median < "$work/pss_kib" | cut -d. -f1) / 1024 )) MB (target <= 200 MB)"
