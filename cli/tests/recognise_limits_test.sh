#!/usr/bin/env bash
# recognise on hostile input, as a person would meet it: coordinates no pen writes, input over
# the size recognise reads, and damaged fonts given with --font. Each gets a clear outcome.
#
#   recognise_limits_test.sh CLI FONT
set -u
cli=$1
font=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

. "$(dirname "$0")/checks.sh"

# Nothing drawable is left of these strokes: no syllable, not a confident guess.
for strokes in '[{"points":[[1e308,5],[1e308,6]]}]' '[{"points":[[16777217,0],[0,-2e7]]}]'; do
  check "recognise $strokes" '{"text":"","syllables":[]}' "$(printf '%s' "$strokes" | "$cli" recognise)"
  check "recognise $strokes status" 0 "$?"
done
check "recognise drops only the far point" \
  "$(printf '[{"points":[[10,10],[60,60]]}]' | "$cli" recognise)" \
  "$(printf '[{"points":[[10,10],[1e300,1],[60,60]]}]' | "$cli" recognise)"

# Over 64 MiB: a file is refused by its size, a pipe once that much has come.
truncate -s $((64 * 1024 * 1024 + 1)) "$tmp/huge.json"
expect_error "recognise a file over the cap" "$tmp/huge.json is larger than 64 MiB" \
  "$cli" recognise "$tmp/huge.json"
expect_error "recognise a pipe over the cap" "standard input is larger than 64 MiB" \
  sh -c "head -c $((64 * 1024 * 1024 + 1)) /dev/zero | \"$cli\" recognise"

# Damaged fonts: a field of the head table set, or the file cut short.
patch_head() { # out, offset in head, 16-bit value
  node -e '
    const fs = require("fs");
    const b = fs.readFileSync(process.argv[1]);
    const n = b.readUInt16BE(4);
    for (let i = 0; i < n; i++) {
      const at = 12 + 16 * i;
      if (b.toString("latin1", at, at + 4) === "head")
        b.writeUInt16BE(Number(process.argv[4]), b.readUInt32BE(at + 8) + Number(process.argv[3]));
    }
    fs.writeFileSync(process.argv[2], b);' "$font" "$1" "$2" "$3"
}
printf '[{"points":[[10,10],[60,60]]}]' >"$tmp/strokes.json"
patch_head "$tmp/em1.ttf" 18 1
expect_error "recognise --font with an em of 1" "$tmp/em1.ttf: the font's em square" \
  "$cli" recognise --font "$tmp/em1.ttf" "$tmp/strokes.json"
patch_head "$tmp/loca2.ttf" 50 2
expect_error "recognise --font with location format 2" "index-to-location format is 2" \
  "$cli" recognise --font "$tmp/loca2.ttf" "$tmp/strokes.json"
head -c 20000 "$font" >"$tmp/cut.ttf"
expect_error "recognise --font cut short" "runs past the end of the file" \
  "$cli" recognise --font "$tmp/cut.ttf" "$tmp/strokes.json"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "recognise limits: all checks passed"
