#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a temporary root, checks that every
# part is where the desktop and fontconfig look for it, runs the unpacked tulondo-cli, and lints
# the package.
#   test_package.sh BUILD_DIR CPACK [LINTIAN]
set -euo pipefail
build=$1
cpack=$2
lintian=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
echo "built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

root=$work/root
dpkg-deb -x "$deb" "$root"

app_id=org.tulondo.Tulondo
for f in usr/bin/tulondo usr/bin/tulondo-cli \
  usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml \
  usr/share/icons/hicolor/128x128/apps/$app_id.png \
  usr/share/fonts/truetype/tulondo/MandombeSingle.ttf \
  usr/share/man/man1/tulondo.1.gz usr/share/man/man1/tulondo-cli.1.gz \
  usr/share/doc/tulondo/copyright usr/share/doc/tulondo/changelog.gz; do
  [ -s "$root/$f" ] || fail "the package lacks /$f"
done
[ -x "$root/usr/bin/tulondo" ] || fail "/usr/bin/tulondo is not executable"
grep -qx 'Exec=tulondo' "$root/usr/share/applications/$app_id.desktop" ||
  fail "the launcher does not start the installed tulondo"
cmp -s "$root/usr/share/fonts/truetype/tulondo/MandombeSingle.ttf" \
  "$build/generated/fonts/MandombeSingle.ttf" || fail "the system font is not the built font"

# dpkg-shlibdeps found the libraries the executables link against.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libwebkit2gtk-4.1 libgtk-3 libbrotli libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

# The unpacked converter runs from the temporary root.
cli=$root/usr/bin/tulondo-cli
help=$("$cli" --help) || fail "tulondo-cli --help exited with $?"
grep -q '^Usage: tulondo-cli' <<<"$help" || fail "tulondo-cli --help printed: $help"
# "ba", the first spelling after the 22 one-letter ones, is the glyph U+E416 (UTF-8 EE 90 96):
# the unpacked binary carries working tables.
[ "$(printf 'ba' | "$cli" convert)" = $'\xee\x90\x96' ] || fail "tulondo-cli convert ba is wrong"

# The copyright file is machine-readable (DEP-5): every licence a Files paragraph names has its
# text in a paragraph of its own or in /usr/share/common-licenses, and every package the page
# bundles has a Files paragraph.
copyright=$root/usr/share/doc/tulondo/copyright
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qi 'all rights reserved' "$copyright" && fail "the copyright file reserves all rights"
defined=$(sed -n 's/^License: \([^ ]*\)$/\1/p' "$copyright" | sort -u)
while read -r name; do
  grep -qx "$name" <<<"$defined" || [ -f "/usr/share/common-licenses/$name" ] ||
    fail "the copyright file names the licence $name without its text"
done < <(awk '/^Files:/ { files = 1 } /^$/ { files = 0 }
              files && /^License:/ { for (i = 2; i <= NF; i++) if ($i != "or" && $i != "and") print $i }' \
           "$copyright" | sort -u)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for package in $(node -e 'for (const d of Object.keys(require(process.argv[1]).dependencies)) console.log(d)' \
  "$source_dir/package.json"); do
  grep -q "^\(Files:\)\? *node_modules/$package/\*" "$copyright" ||
    fail "the copyright file has no paragraph for the bundled package $package"
done

# The input method: the engine, the component file ibus-daemon reads, naming the installed
# engine and icon, and the daemon it needs recommended.
component=$root/usr/share/ibus/component/tulondo.xml
[ -x "$root/usr/libexec/tulondo-ibus" ] || fail "the package lacks /usr/libexec/tulondo-ibus"
[ -s "$root/usr/share/man/man8/tulondo-ibus.8.gz" ] || fail "the package lacks the manual page of tulondo-ibus"
[ -s "$component" ] || fail "the package lacks /usr/share/ibus/component/tulondo.xml"
grep -q '<exec>/usr/libexec/tulondo-ibus --ibus</exec>' "$component" ||
  fail "the component file does not start the installed engine"
for icon in $(sed -n 's|.*<icon>\(.*\)</icon>.*|\1|p' "$component" | sort -u); do
  [ -s "$root$icon" ] || fail "the component's icon $icon is not in the package"
done
grep -qw ibus <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks ibus"
grep -q libibus-1.0 <<<"$depends" || fail "Depends lacks libibus-1.0: $depends"
"$root/usr/libexec/tulondo-ibus" --help | grep -q '^Usage: tulondo-ibus' ||
  fail "the unpacked tulondo-ibus does not run"

if [ -n "$lintian" ]; then
  # Errors fail the test; warnings are printed for the reader.
  "$lintian" --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reported errors"
fi
echo "package ok"
