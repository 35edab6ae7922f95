#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, only what is missing:
# system packages through apt (with sudo when not root), then the npm packages of the lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

apt_packages=(
  cmake g++ pkg-config make
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  libbrotli-dev zlib1g-dev libpolyclipping-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev unicode-data python3-fonttools
  emscripten xvfb xauth xdg-user-dirs chromium opentype-sanitizer webkit2gtk-driver appstream desktop-file-utils
)
# Node is often installed from elsewhere than Debian (NodeSource); Debian's npm package conflicts
# with that, so node and npm are only taken from Debian when there is no node at all.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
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
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.tulondo-lock.sha256
want=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  npm ci --no-audit --no-fund
  echo "$want" >"$stamp"
fi
