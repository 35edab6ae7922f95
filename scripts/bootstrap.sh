#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only what is missing:
# system packages through apt (with sudo when not root), then the npm packages of the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(
  cmake g++ pkg-config make
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  libbrotli-dev zlib1g-dev libdeflate-dev libstb-dev libpolyclipping-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev unicode-data python3-fonttools
  # The stroke JSON reader (native only) and the test fixtures.
  nlohmann-json3-dev
  emscripten xvfb xauth xdg-user-dirs chromium opentype-sanitizer webkit2gtk-driver appstream desktop-file-utils
  dpkg-dev file lintian
  # scripts/fuzz-notes.sh: clang with its sanitizer and libFuzzer runtimes (only recommended by clang).
  clang libclang-rt-14-dev
  # ime/: the IBus engine, and its tests through a private daemon and in a GTK window.
  libibus-1.0-dev ibus ibus-gtk3 dbus-daemon xdotool
)
sudo=()
if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
# Another package manager (unattended upgrades, a parallel build) may hold the lock: wait for it.
apt_get() { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt_updated=0
apt_update() {
  if ((!apt_updated)); then apt_get update -qq; apt_updated=1; fi
}

# The Node versions the page toolchain (Vite, Vitest) runs on, as package.json's "engines" says.
node_range=$(sed -n '/"engines"/,/}/s/.*"node": *"\([^"]*\)".*/\1/p' package.json)
[ -n "$node_range" ] || { echo "bootstrap: package.json names no engines.node range" >&2; exit 1; }

# Whether dotted version $1 is at least $2.
version_at_least() {
  local -a a b
  IFS=. read -r -a a <<<"$1"
  IFS=. read -r -a b <<<"$2"
  local i
  for i in 0 1 2; do
    if ((${a[i]:-0} != ${b[i]:-0})); then ((${a[i]:-0} > ${b[i]:-0})); return; fi
  done
}

# Whether version $1 satisfies a range of "^x.y.z" and ">=x.y.z" alternatives joined by "||",
# the only forms our engines field uses.
node_satisfies() {
  local alt
  while read -r alt; do
    case $alt in
      '^'*) alt=${alt#^}
            if [ "${1%%.*}" = "${alt%%.*}" ] && version_at_least "$1" "$alt"; then return 0; fi ;;
      '>='*) if version_at_least "$1" "${alt#>=}"; then return 0; fi ;;
      *) echo "bootstrap: cannot read the engines.node range part \"$alt\"" >&2; exit 1 ;;
    esac
  done < <(sed 's/ *|| */\n/g; s/^ *//; s/ *$//' <<<"$node_range")
  return 1
}

# Stops with the one-line fix; $1 says what Node there is.
node_unfit() {
  echo "bootstrap: $1, but Tulondo needs Node $node_range: install Node 22 LTS (from https://nodejs.org or NodeSource) and run again" >&2
  exit 1
}

# Node is often installed from elsewhere than Debian (NodeSource); Debian's npm package conflicts
# with that, so node and npm are only taken from Debian when there is no node at all, and only
# when Debian's version is new enough (Debian 12 has Node 18).
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  apt_update
  candidate=$(apt-cache policy nodejs | sed -n 's/^ *Candidate: *//p')
  candidate=${candidate#*:}
  candidate=${candidate%%[~+-]*}
  if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then node_unfit "apt offers no Node"; fi
  node_satisfies "$candidate" || node_unfit "apt offers Node $candidate"
  apt_packages+=(nodejs npm)
fi

missing=()
for p in "${apt_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  apt_update
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

node_version=$(node --version)
node_version=${node_version#v}
node_satisfies "$node_version" || node_unfit "this machine runs Node $node_version"

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.tulondo-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  npm ci --no-audit --no-fund
  echo "$want" >"$stamp"
fi
