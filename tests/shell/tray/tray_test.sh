#!/bin/sh
# Runs under dbus-run-session and xvfb-run: a stand-in tray host, the tray application, and the
# calls a host makes (read the menu and the tooltip, activations, menu clicks).
set -u
watcher=$1
app=$2
work=$(mktemp -d)
trap 'kill $watcher_pid $app_pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- app output"; cat "$work/app.log"; exit 1; }

"$watcher" > "$work/watcher.log" &
watcher_pid=$!
for _ in $(seq 50); do grep -q READY "$work/watcher.log" && break; sleep 0.1; done
"$app" > "$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 100); do grep -q REGISTER "$work/watcher.log" && break; sleep 0.1; done
line=$(grep REGISTER "$work/watcher.log" | head -1)
[ -n "$line" ] || fail "the indicator never registered"
sender=$(echo "$line" | cut -d' ' -f2)
item=$(echo "$line" | cut -d' ' -f3)

menu=$(gdbus call --session --dest "$sender" --object-path "$item" \
  --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu | sed "s/.*'\(.*\)'.*/\1/")
layout=$(gdbus call --session --dest "$sender" --object-path "$menu" \
  --method com.canonical.dbusmenu.GetLayout 0 10 "@as ['label']")
labels=$(echo "$layout" | grep -o "'label': <'[^']*'>" | sed "1d; s/'label': <'\(.*\)'>/\1/")
expected=$(printf '%s\n' "显示窗口 / Show" "刷新 DNS / Flush DNS" "退出 / Exit")
[ "$labels" = "$expected" ] || fail "menu labels were: $labels"
ids=$(echo "$layout" | grep -o "<([0-9]*, {'label'" | grep -o "[0-9]*")

# The tooltip, asked for alone and among all the item's properties.
tooltip="('', @a(iiay) [], 'Tray tip', '')"
asked=$(gdbus call --session --dest "$sender" --object-path "$item" \
  --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem ToolTip)
[ "$asked" = "(<$tooltip>,)" ] || fail "ToolTip was: $asked"
all=$(gdbus call --session --dest "$sender" --object-path "$item" \
  --method org.freedesktop.DBus.Properties.GetAll org.kde.StatusNotifierItem)
case "$all" in
  *"'ToolTip': <$tooltip>"*"'Menu': "* | *"'Menu': "*"'ToolTip': <$tooltip>"*) ;;
  *) fail "GetAll gave: $all" ;;
esac

# A host's activations, each in the order sent: a left click, then a middle one.
for activation in Activate SecondaryActivate; do
  gdbus call --session --dest "$sender" --object-path "$item" \
    --method "org.kde.StatusNotifierItem.$activation" 0 0 > /dev/null
done
for _ in $(seq 50); do [ "$(grep -c "^ICON" "$work/app.log")" -ge 2 ] && break; sleep 0.1; done
icon_events=$(grep "^ICON" "$work/app.log")
[ "$icon_events" = "$(printf 'ICON click left up\nICON click middle up')" ] || fail "activations arrived as: $icon_events"

show_id=$(echo "$ids" | sed -n 1p)
quit_id=$(echo "$ids" | sed -n 3p)
gdbus call --session --dest "$sender" --object-path "$menu" \
  --method com.canonical.dbusmenu.Event "$show_id" clicked '<int32 0>' 0 > /dev/null
for _ in $(seq 50); do grep -q "MENU show" "$work/app.log" && break; sleep 0.1; done
grep -qx "MENU show" "$work/app.log" || fail "the show item did not reach the menu handler"
gdbus call --session --dest "$sender" --object-path "$menu" \
  --method com.canonical.dbusmenu.Event "$quit_id" clicked '<int32 0>' 0 > /dev/null
wait $app_pid
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the quit item ended the application with $status"
echo "tray: menu, tooltip, activations and exit work"
