#!/bin/sh
# The desktop entry, the AppStream data and the polkit action as the build configured them, read by
# the field's own validators.
#   usage: validate_files.sh FILES_DIR CORE_PATH
set -eu
files=$1
core=$2

desktop-file-validate "$files/com.pelko.hosts.desktop"
appstreamcli validate --no-net "$files/com.pelko.hosts.metainfo.xml"
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$files/com.pelko.hosts.policy"
# pkexec starts the core only by the exact path that the action names.
path=$(xmllint --xpath 'string(//annotate[@key="org.freedesktop.policykit.exec.path"])' "$files/com.pelko.hosts.policy")
if [ "$path" != "$core" ]; then
  echo "the polkit action names '$path', not the installed core $core" >&2
  exit 1
fi
echo "desktop entry, AppStream data and polkit action are valid"
