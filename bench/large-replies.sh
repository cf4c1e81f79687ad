#!/usr/bin/env bash
# Large replies and large texts through the dispatcher and the development bridge (run on demand;
# not a test). The store is the one the 1,000,000-line blocklist seeds: one group of 870,000
# entries. Prints every run and the medians beside the targets:
#   devserver read_hosts_file, last byte <= 800 ms; peak memory of the server <= 2.5x its
#     memory with the store loaded
#   import_from_text and update_group_from_text of the blocklist's text (45 MB) through the
#     dispatcher <= 1500 ms each, peak <= 3x the text plus the store; through the bridge <= 2000 ms
#   read_hosts_file and import_from_text through the program's root core, as the desktop program
#     calls it: each median <= 1.1x the same call as the window ran it in one process (the call's
#     text parsed, the command, its reply sealed in a memory file) (needs root)
# The desktop figures are bench/startup.sh's.
#
# usage: bench/large-replies.sh [build/release] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
runs=${2:-5}
server_program="$build/src/devserver/pelko-hosts-devserver"
for program in "$server_program" "$build/bench/make-blocklist" "$build/bench/dispatch-command" "$build/bench/core-call" \
  "$build/pelko-hosts-core"; do
  [ -x "$program" ] || { echo "no $program; build the release tree first" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
status_mb() { awk -v field="$2:" '$1 == field {printf "%d", $2 / 1024}' "/proc/$1/status"; }

"$build/bench/make-blocklist" "$work/blocklist.hosts"
cp "$work/blocklist.hosts" "$work/system-hosts"
python3 -c 'import json, sys; print(json.dumps({"text": open(sys.argv[1]).read(), "groupName": "Imported"}))' \
  "$work/blocklist.hosts" > "$work/import.json"
token=benchmark-token-0123456789
# The server takes the token from a file only its owner may read, and so does curl its header.
(umask 077 && echo "$token" > "$work/token" && echo "X-Bridge-Token: $token" > "$work/token-header")

# Starts the server on app folder $1; sets server_pid and port.
start_server() {
  : > "$work/server.log"
  "$server_program" --app-dir "$1" --system-hosts "$work/system-hosts" --listen 127.0.0.1:0 --token-file "$work/token" \
    > "$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do grep -q '^listening on' "$work/server.log" && break; sleep 0.05; done
  port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\)$/\1/p' "$work/server.log")
  [ -n "$port" ] || { cat "$work/server.log" >&2; exit 1; }
}
stop_server() { kill "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=; }

# POSTs body file $2 to command $1; prints the seconds to the last byte, fails on a rejection.
call() {
  curl -sS -o "$work/reply.json" -w '%{http_code} %{time_total}\n' -H 'Content-Type: application/json' \
    -H @"$work/token-header" --data-binary "@$2" "http://127.0.0.1:$port/invoke/$1" > "$work/status"
  read -r code seconds < "$work/status"
  [ "$code" = 200 ] || { echo "$1 answered HTTP $code: $(head -c 300 "$work/reply.json")" >&2; exit 1; }
  awk -v s="$seconds" 'BEGIN {printf "%d\n", s * 1000}'
}
echo '{}' > "$work/none.json"

# The store, seeded by a first read; the server then holds it.
mkdir "$work/store"
start_server "$work/store"
call read_hosts_file "$work/none.json" > /dev/null
held_mb=$(status_mb "$server_pid" VmRSS)
echo 5 > "/proc/$server_pid/clear_refs"  # the peak counts from here
: > "$work/read_ms"
for run in $(seq "$runs"); do
  ms=$(call read_hosts_file "$work/none.json")
  echo "devserver read_hosts_file run $run: $ms ms, $(stat -c %s "$work/reply.json") bytes"
  echo "$ms" >> "$work/read_ms"
done
read_peak_mb=$(status_mb "$server_pid" VmHWM)
group_id=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["id"])' "$work/reply.json")
stop_server
python3 -c 'import json, sys; print(json.dumps({"groupId": sys.argv[2], "text": open(sys.argv[1]).read()}))' \
  "$work/blocklist.hosts" "$group_id" > "$work/update.json"

# Through the dispatcher, each run on a fresh copy of the store.
for command in import_from_text update_group_from_text; do
  : > "$work/$command.dispatch"
  for run in $(seq "$runs"); do
    rm -rf "$work/copy" && cp -r "$work/store" "$work/copy"
    line=$("$build/bench/dispatch-command" "$work/copy" "$work/system-hosts" "$command" "$work/blocklist.hosts")
    echo "dispatcher $line"
    echo "$line" >> "$work/$command.dispatch"
  done
done

# Through the bridge, on one server per command.
for command in import_from_text update_group_from_text; do
  rm -rf "$work/copy" && cp -r "$work/store" "$work/copy"
  start_server "$work/copy"
  call read_hosts_file "$work/none.json" > /dev/null
  body="$work/import.json"
  [ "$command" = update_group_from_text ] && body="$work/update.json"
  : > "$work/$command.bridge"
  for run in $(seq "$runs"); do
    ms=$(call "$command" "$body")
    echo "devserver $command run $run: $ms ms"
    echo "$ms" >> "$work/$command.bridge"
  done
  stop_server
done

# Through the core, each run on a fresh copy of the store beside a copy of the core, whose
# /etc/hosts is the store's hosts file in a mount namespace of its own.
: > "$work/read_hosts_file.dispatch"
for run in $(seq "$runs"); do
  rm -rf "$work/copy" && cp -r "$work/store" "$work/copy"
  "$build/bench/dispatch-command" "$work/copy" "$work/system-hosts" read_hosts_file >> "$work/read_hosts_file.dispatch"
done
for command in read_hosts_file import_from_text; do
  : > "$work/$command.core"
  for run in $(seq "$runs"); do
    rm -rf "$work/copy" && cp -r "$work/store" "$work/copy" && cp "$build/pelko-hosts-core" "$work/copy/"
    text=()
    [ "$command" = import_from_text ] && text=("$work/blocklist.hosts")
    line=$(unshare -m sh -c 'mount --bind "$0" /etc/hosts && shift && exec "$@"' "$work/system-hosts" _ \
      "$build/bench/core-call" "$work/copy/pelko-hosts-core" "$command" "${text[@]}")
    echo "core $line"
    echo "$line" >> "$work/$command.core"
  done
done

# The median of field $2 (key=value) over the dispatcher lines of command $1.
field() { sed -n "s/.* $2=\([0-9.]*\).*/\1/p" "$work/$1.dispatch" | median; }
core_ms() { sed -n "s/.* ms=\([0-9.]*\).*/\1/p" "$work/$1.core" | median; }

echo
echo "devserver read_hosts_file: median $(median < "$work/read_ms") ms to the last byte (target <= 800 ms);" \
  "peak $read_peak_mb MB, $(awk -v p="$read_peak_mb" -v h="$held_mb" 'BEGIN {printf "%.1f", p / h}')x the" \
  "$held_mb MB the server holds with the store loaded (target <= 2.5x)"
for command in import_from_text update_group_from_text; do
  text_mb=$(field "$command" text_mb)
  echo "$command: dispatcher median $(field "$command" ms) ms (target <= 1500 ms)," \
    "peak $(field "$command" peak_mb) MB against 3x the $text_mb MB text plus the store of" \
    "$(field "$command" store_mb) MB before / $(field "$command" store_after_mb) MB after;" \
    "bridge median $(median < "$work/$command.bridge") ms (target <= 2000 ms)"
done
for command in read_hosts_file import_from_text; do
  echo "$command: through the core median $(core_ms "$command") ms, in one process $(field "$command" as_window_ms) ms," \
    "$(awk -v c="$(core_ms "$command")" -v d="$(field "$command" as_window_ms)" 'BEGIN {printf "%.2f", c / d}')x (target <= 1.1x)"
done
