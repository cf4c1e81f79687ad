#!/usr/bin/env bash
# Start-up benchmark of the desktop program (run on demand; not a test). The same large stores
# through the dispatcher and the development bridge: bench/large-replies.sh.
#
# Three stores, N starts each (default 5), every start in a fresh folder; the scenarios named take
# turns, start by start, so that what else the machine does weighs on each alike:
#   floor      not the program: bench/bare-webkit-window, a window with a web view whose page
#              posts one message (the least a WebKitGTK program with the program's rendering
#              settings does); its first message counts as its first command and as groups held
#   empty      an empty store; /etc/hosts is a copy of this machine's
#   blocklist  an empty store; /etc/hosts is the 1,000,000-line blocklist (870,000 entries), so
#              the first read seeds the store from it; "blocklist-again" starts once more on the
#              store that the first start wrote
#   store      10 groups of 100,000 entries (make-large-store), the first one applied to the
#              configured hosts file; "store-again" starts once more on it, as every start after
#              the first finds it (the first start records the hosts file it found)
# For each start: the time from launch to the page's first command reaching the desktop program's bridge, the
# time until the page holds the groups (its next call, the unforced update check, is made the
# moment the groups are in its store), and the sum of the proportional set size (PSS) of the
# program's processes (its own and WebKit's helpers) once the start has settled (PSS has
# stopped falling by more than 1% a second), that of the root core among them as well.
# Prints every start and the medians beside the targets:
#   empty: first command <= 800 ms, PSS <= 200 MB, the core's PSS <= 15 MB; with floor, each
#   median of empty over floor's
#   (<= 1.15)
#   blocklist: groups held <= 3000 ms, PSS <= 700 MB; store: groups held <= 2500 ms, PSS <= 600 MB
#
# The program appends one line per command (nanoseconds since the epoch, then the name) to the
# file named by PELKO_TRACE_COMMANDS; it reads that variable only when it is set.
#
# usage: bench/startup.sh [build/release/pelko-hosts] [runs] [scenario...]
#   e.g. bench/startup.sh build/release/pelko-hosts 5 floor empty
# Needs the benchmark tools built beside the program (build/release/bench). Runs in private mount
# and network namespaces (root), with /etc/hosts bind-mounted from a temporary file, under its
# own Xvfb; the OS file cache stays warm between starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=$(realpath "${1:-$root/build/release/pelko-hosts}")
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
scenarios=("$@")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(floor empty blocklist store)
tools=$(dirname "$executable")/bench

if [ -z "${PELKO_BENCH_INNER:-}" ]; then
  [ -x "$executable" ] || { echo "no program at $executable; build it first (scripts/run builds it)" >&2; exit 1; }
  for tool in make-blocklist make-large-store bare-webkit-window; do
    [ -x "$tools/$tool" ] || { echo "no $tool in $tools; build the benchmarks first" >&2; exit 1; }
  done
  exec unshare -m -n dbus-run-session -- env PELKO_BENCH_INNER=1 bash "$0" "$executable" "$runs" "${scenarios[@]}"
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -- -"$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  umount /etc/hosts 2>/dev/null || true
  umount /tmp/.X11-unix 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp /etc/hosts "$work/machine-hosts"
: > "$work/hosts"
mount --bind "$work/hosts" /etc/hosts
# A socket folder of this namespace's own and no lock file in /tmp: two runs side by side would
# otherwise take the same display and remove each other's socket.
mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
exec 3> "$work/display"
Xvfb -displayfd 3 -nolock -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export NO_AT_BRIDGE=1
# The single-instance guard of these starts alone, not that of a program running on the machine.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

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

# The PSS of the program's core, among the processes of $1.
core_pss_kib() {
  local pid
  for pid in $(family "$1"); do
    if [ "$(basename "$(readlink "/proc/$pid/exe" 2>/dev/null)")" = pelko-hosts-core ]; then
      awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0
      return
    fi
  done
  echo 0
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

median() { sort -n | awk '{a[NR]=$1} END {printf "%d\n", (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The arrival time of the first call named $2 in trace $1 (any call without $2), or nothing.
arrival() { awk -v name="${2:-}" 'name == "" || $2 == name {print $1; exit}' "$1" 2>/dev/null || true; }

# Starts the program (for floor, the bare window) in folder $1 and records the start's figures
# under scenario $2.
start_once() {
  local app=$1 scenario=$2 trace="$1/commands" start first held pss launch held_call=check_update
  if [ "$scenario" = floor ]; then
    launch=$tools/bare-webkit-window
    held_call=message
  else
    cp "$executable" "$(dirname "$executable")/pelko-hosts-core" "$app/"
    cp -r "$(dirname "$executable")/web-extensions" "$app/"
    launch=$app/pelko-hosts
  fi
  rm -f "$trace"
  start=${EPOCHREALTIME/./}000
  PELKO_TRACE_COMMANDS="$trace" setsid "$launch" > "$app/output.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 30000); do [ -n "$(arrival "$trace" "$held_call")" ] && break; pause 0.01; done
  first=$(arrival "$trace")
  held=$(arrival "$trace" "$held_call")
  [ -n "$held" ] || { echo "$scenario: the page never held the groups" >&2; cat "$app/output.log" >&2; ps -eo pid,pgid,stat,etime,args | grep -i "pelko\|WebKit" >&2; ls -la "$app" >&2; exit 1; }
  # Settled: the page has drawn the groups, and what the processes no longer need (the reply's
  # text on both sides of the bridge, an earlier list) has been collected: PSS has stopped falling.
  pause 3
  pss=$(pss_kib "$program_pid")
  for _ in $(seq 20); do
    pause 1
    local now
    now=$(pss_kib "$program_pid")
    [ $((pss - now)) -gt $((pss / 100)) ] || { pss=$now; break; }
    pss=$now
  done
  local core_pss
  core_pss=$(core_pss_kib "$program_pid")
  echo "$scenario: first command after $(((first - start) / 1000000)) ms, groups held after $(((held - start) / 1000000)) ms, PSS $((pss / 1024)) MB (the core's $((core_pss / 1024)) MB)"
  echo "$(((first - start) / 1000000)) $(((held - start) / 1000000)) $pss $core_pss" >> "$work/$scenario.figures"
  kill -- -"$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# Each start of scenario $1 gets a fresh folder, prepared by `prepare_$1 FOLDER`.
prepare_empty() { cp "$work/machine-hosts" "$work/hosts"; }
prepare_floor() { prepare_empty; }
prepare_blocklist() {
  [ -f "$work/blocklist.hosts" ] || "$tools/make-blocklist" "$work/blocklist.hosts"
  cp "$work/blocklist.hosts" "$work/hosts"
}
prepare_store() { "$tools/make-large-store" "$1" "$1/hosts"; }

# " (target <= $1 $2)" when there is a target.
target() { [ -z "$1" ] || echo " (target <= $1 $2)"; }

# Medians of scenario $1 beside its targets for the first command ($2), groups held ($3), PSS ($4).
# The median of column $2 (1 first command, 2 groups held, 3 PSS in KiB) of scenario $1.
median_of() { cut -d' ' -f"$2" "$work/$1.figures" | median; }

summary() {
  [ -f "$work/$1.figures" ] || return 0
  echo "$1: median first command $(median_of "$1" 1) ms$(target "$2" ms)," \
    "groups held $(median_of "$1" 2) ms$(target "$3" ms)," \
    "PSS $(($(median_of "$1" 3) / 1024)) MB$(target "$4" MB)"
}

# Each median of the empty store over the floor's.
ratios() {
  [ -f "$work/floor.figures" ] && [ -f "$work/empty.figures" ] || return 0
  ratio() { awk -v a="$(median_of empty "$1")" -v b="$(median_of floor "$1")" 'BEGIN {printf "%.2f", a / b}'; }
  echo "empty / floor: first command $(ratio 1)x, groups held $(ratio 2)x, PSS $(ratio 3)x (target <= 1.15)"
}

for run in $(seq "$runs"); do
  for scenario in "${scenarios[@]}"; do
    app="$work/$scenario-$run"
    mkdir -p "$app"
    "prepare_$scenario" "$app"
    start_once "$app" "$scenario"
    # The first start seeded or recorded the store: start once more on it.
    [ "$scenario" = empty ] || [ "$scenario" = floor ] || start_once "$app" "$scenario-again"
    rm -rf "$app"
  done
done

echo
summary floor "" "" ""
summary empty 800 "" 200
[ -f "$work/empty.figures" ] && echo "empty: median PSS of the core $(($(median_of empty 4) / 1024)) MB (target <= 15 MB)"
ratios
summary blocklist "" 3000 700
summary blocklist-again "" 3000 700
summary store "" 2500 600
summary store-again "" 2500 600
