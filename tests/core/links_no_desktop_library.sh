#!/bin/sh
# The core runs as root: no toolkit, display, D-Bus or accessibility library may be loaded into it.
set -eu
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "no libraries read from $1" >&2; exit 1; }
forbidden=$(echo "$needed" | grep -Ei 'gtk|gdk|webkit|javascriptcore|x11|xcb|gio|glib|gobject|dbus|atk|atspi|soup|ayatana' || true)
if [ -n "$forbidden" ]; then
  echo "the core links: $forbidden" >&2
  exit 1
fi
echo "the core links only: $(echo $needed)"
