# Installs what is missing; safe to run again. Sourced by the set-up scripts.

pelko_missing_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
  done
}

pelko_install_packages() {
  local missing
  missing=$(pelko_missing_packages "$@")
  [ -z "$missing" ] && return 0
  local as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then
      as_root=(sudo)
    elif [ -x /usr/bin/pkexec ]; then
      as_root=(/usr/bin/pkexec)
    else
      echo "These Debian packages are missing; run as root to install them: $missing" >&2
      return 1
    fi
  fi
  echo "Installing: $missing"
  "${as_root[@]}" apt-get update -o DPkg::Lock::Timeout=300
  # shellcheck disable=SC2086
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 $missing
}

pelko_require_node() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null ||
    ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) < 20 ? 1 : 0)'; then
    echo "Node.js 20 or newer with npm is needed to build the page." >&2
    return 1
  fi
}
