#!/usr/bin/env bash
# tulondo-cli note on .note files made here with Python's zipfile (a ZIP writer other than the
# tests' own): pages as lines and as JSON, and every kind of file it must refuse.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

. "$(dirname "$0")/checks.sh"

python3 - "$tmp" <<'PY'
import struct, sys, warnings, zipfile
warnings.simplefilter("ignore")  # two entries of one name are what a note holds
out = sys.argv[1]

def uuid(n):
    return ('%08x-0000-4000-8000-%012x' % (n, n)).encode()

def entry(page, strokes):
    """A points entry: 4 unread bytes, two UUIDs, each stroke's data, the index, its offset."""
    data = bytearray(b'\0\0\0\1' + uuid(page) + uuid(99))
    index = b''
    for points in strokes:
        at = len(data)
        data += b'\0\0\0\0'
        for x, y in points:
            data += struct.pack('>ffBBHI', x, y, 0, 0, 512, 8)
        index += b'\xab' * 36 + struct.pack('>II', at, 4 + 16 * len(points))
    return bytes(data + index + struct.pack('>I', len(data)))

word = [[(100, 100), (100, 210), (160, 210)], [(300, 100), (300, 200), (360, 200)]]
def note(name, entries, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(f'{out}/{name}', 'w', compression) as z:
        for entry_name, data in entries:
            z.writestr(entry_name, data)

note('two-pages.note', [('n/2#points', entry(2, word)), ('n/1.json', b'{}'),
                        ('n/1#points', entry(1, word)), ('n/2#points', entry(2, word))])
note('stored.note', [('n/1#points', entry(1, word))], zipfile.ZIP_STORED)
note('no-points.note', [('n/doc.json', b'{"pages": 1}')])
note('bzip2.note', [('n/1#points', entry(1, word))], zipfile.ZIP_BZIP2)
note('short.note', [('n/1#points', b'\0\0')])
# A byte of the stored points changed after the CRC-32 was written.
data = bytearray(open(f'{out}/stored.note', 'rb').read())
data[30 + len('n/1#points') + 90] ^= 1
open(f'{out}/damaged.note', 'wb').write(data)
# The directory claims 2 GiB unpacked for a small entry.
data = bytearray(open(f'{out}/stored.note', 'rb').read())
directory = data.rindex(b'PK\1\2')
data[directory + 24:directory + 28] = struct.pack('<I', 0x7FFFFFF0)
open(f'{out}/huge.note', 'wb').write(data)
PY

lines=$("$cli" note "$tmp/two-pages.note")
check "two pages: status" 0 $?
check "two pages: one line per page" 2 "$(printf '%s\n' "$lines" | wc -l)"
json=$("$cli" note --json "$tmp/two-pages.note")
check "two pages: UUIDs in first-seen order" \
  "00000002-0000-4000-8000-000000000002 00000001-0000-4000-8000-000000000001" \
  "$(printf '%s' "$json" | python3 -c 'import json,sys; print(*[p["pageUUID"] for p in json.load(sys.stdin)])')"
check "two pages: the JSON texts are the lines" "$lines" \
  "$(printf '%s' "$json" | python3 -c 'import json,sys; print(*[p["text"] for p in json.load(sys.stdin)], sep="\n")')"
check "standard input" "$("$cli" note "$tmp/stored.note")" "$("$cli" note <"$tmp/stored.note")"

out=$("$cli" note "$tmp/no-points.note")
check "no points: status" 0 $?
check "no points: nothing printed" "" "$out"

printf 'plain text\n' >"$tmp/text.note"
expect_error "not an archive" "text.note: not an archive" "$cli" note "$tmp/text.note"
expect_error "bzip2" "bzip2.note: unsupported method 12" "$cli" note "$tmp/bzip2.note"
expect_error "damaged" "damaged.note: damaged entry n/1#points" "$cli" note "$tmp/damaged.note"
expect_error "short entry" "damaged entry n/1#points" "$cli" note --json "$tmp/short.note"
expect_error "size cap" "huge.note: over the size cap" "$cli" note "$tmp/huge.note"
expect_error "missing file" "cannot read $tmp/none.note" "$cli" note "$tmp/none.note"
expect_error "two files" "one FILE" "$cli" note "$tmp/stored.note" "$tmp/stored.note"
expect_error "unknown option" "unknown option '--xml'" "$cli" note --xml "$tmp/stored.note"

[ "$failures" -eq 0 ] && echo "tulondo-cli note: all checks passed"
exit $((failures > 0))
