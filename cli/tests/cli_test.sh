#!/usr/bin/env bash
# Runs tulondo-cli as a person would, on files and standard input, including bad input.
set -u
cli=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

. "$(dirname "$0")/checks.sh"

# convert: Mbote → U+E4C7 U+E572; the full stop stays plain.
check "convert stdin" $'\uE4C7\uE572.' "$(printf 'Mbote.' | "$cli" convert)"
printf 'ban\n' >"$tmp/in.txt"
check "convert file" $'\uE600' "$("$cli" convert "$tmp/in.txt")"

# read back, including the apostrophe between a coda and a vowel.
check "read" "ban'a mbote" "$(printf '\uE600\uE400 \uE4C7\uE572' | "$cli" read)"
check "round trip" "mbote mama, nsango nini?" \
  "$(printf 'Mbote mama, nsango nini?' | "$cli" convert | "$cli" read)"

# tokens: exact keys, optional keys only where they belong, lone surrogates escaped.
expected_tokens=$(printf '%s\n' '[' \
  '{"g":"\uE4C7","latin":"Mbo","kind":"zita","hue":68,"cp":58567,"at":0},' \
  '{"g":" ","latin":"space","kind":"sp","at":3},' \
  '{"g":"\uE600","latin":"ban","kind":"zita","hue":68,"cp":58880,"coda":true,"at":4},' \
  '{"g":"\\"","latin":"\\"","kind":"lit","at":7}' ']')
check "tokens" "$(printf "$expected_tokens")" "$(printf 'Mbo ban"' | "$cli" tokens)"
check "tokens emoji" "$(printf '[\n{"g":"\U0001F600","latin":"\U0001F600","kind":"lit","at":0},\n{"g":"\U0001F600","latin":"\U0001F600","kind":"lit","at":2}\n]')" \
  "$(printf '\U0001F600\U0001F600' | "$cli" tokens)"
check "tokens empty" "[]" "$(printf '' | "$cli" tokens)"

check "glide" '{"stem":"bi","opts":[{"v":"a","key":"bia"},{"v":"e","key":"bie"},{"v":"i","key":"bii"},{"v":"o","key":"bio"},{"v":"u","key":"biu"}]}' \
  "$("$cli" glide kabi)"
check "glide none" "null" "$("$cli" glide mbi)"

# Bad input: a clear message with the byte offset, status 2, and for an input of one block
# nothing on standard output.
printf 'ba\xffba' >"$tmp/bad.txt"
expect_error "invalid utf-8" "invalid UTF-8 at byte offset 2" "$cli" convert "$tmp/bad.txt"
printf 'abc\xc3' >"$tmp/cut.txt"
expect_error "truncated utf-8" "at byte offset 3 (truncated sequence)" "$cli" tokens "$tmp/cut.txt"
printf '\xc0\xaf' >"$tmp/overlong.txt"
expect_error "overlong utf-8" "overlong" "$cli" read "$tmp/overlong.txt"
printf '\xed\xa0\x80' >"$tmp/surrogate.txt"
expect_error "encoded surrogate" "surrogate" "$cli" convert "$tmp/surrogate.txt"
expect_error "missing file" "cannot read $tmp/none.txt: No such file or directory" \
  "$cli" convert "$tmp/none.txt"
expect_error "directory" "cannot read $tmp" "$cli" convert "$tmp"
expect_error "unknown command" "unknown command 'paint'" "$cli" paint
expect_error "glide without text" "tulondo-cli: glide: takes exactly one TEXT argument" "$cli" glide

# recognise: strokes in, the text and five ranked candidates per syllable out.
cat >"$tmp/strokes.json" <<'JSON'
[{"points": [[10, 10], [60, 10], [60, 60]], "startT": 0, "endT": 300},
 {"points": [[70, 20], [72, 50]], "startT": 500, "endT": 600},
 {"points": [[400, 40]], "startT": 900, "endT": 900}]
JSON
field() { # JSON on stdin, a JavaScript expression over it as `r`
  node -e 'const r = JSON.parse(require("fs").readFileSync(0, "utf8")); console.log(eval(process.argv[1]))' "$1"
}
out=$("$cli" recognise "$tmp/strokes.json")
check "recognise syllables" "2" "$(field 'r.syllables.length' <<<"$out")"
check "recognise spaces" "false true" "$(field 'r.syllables.map(s => s.spaceBefore).join(" ")' <<<"$out")"
check "recognise five ranked, best first" "5 true" \
  "$(field 'const k = r.syllables[1].ranked; k.length + " " + k.every((c, i) => !i || k[i-1].score >= c.score)' <<<"$out")"
check "recognise text" "true" \
  "$(field 'r.text === r.syllables.map(s => (s.spaceBefore ? " " : "") + s.ranked[0].latin).join("")' <<<"$out")"
check "recognise stdin" "$out" "$("$cli" recognise <"$tmp/strokes.json")"
cli_abs=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
check "recognise from another folder" "$out" "$(cd / && "$cli_abs" recognise "$tmp/strokes.json")"
if [ -n "${2:-}" ]; then
  check "recognise --font" "$out" "$("$cli" recognise --font "$2" "$tmp/strokes.json")"
fi
check "recognise --word-gap" "false false" \
  "$("$cli" recognise --word-gap 1000 "$tmp/strokes.json" | field 'r.syllables.map(s => s.spaceBefore).join(" ")')"
check "recognise --x-gap=0 --pause-ms 100" "3" \
  "$("$cli" recognise --x-gap=0 --pause-ms 100 "$tmp/strokes.json" | field 'r.syllables.length')"
check "recognise nothing" '{"text":"","syllables":[]}' "$(printf '[]' | "$cli" recognise)"

printf '[{"points": [[1, 2]], "startT": 0}\n  {"points": []}]' >"$tmp/bad.json"
expect_error "recognise malformed" "$tmp/bad.json: line 2, column 3: expected ',' or ']'" \
  "$cli" recognise "$tmp/bad.json"
expect_error "recognise no points array" "line 1, column 2: stroke 1 has no \"points\" array" \
  sh -c "printf '[{\"startT\": 5}]' | \"$cli\" recognise"
expect_error "recognise coordinate" "line 1, column 18: a coordinate of stroke 1 is not a number" \
  sh -c "printf '[{\"points\": [[1, \"x\"]]}]' | \"$cli\" recognise"
expect_error "recognise bad option value" "--x-gap needs a number of 0 or more, got 'wide'" \
  "$cli" recognise --x-gap wide "$tmp/strokes.json"
expect_error "recognise unknown option" "unknown option '--speed'" "$cli" recognise --speed 2
expect_error "recognise missing file" "cannot read $tmp/none.json: No such file or directory" \
  "$cli" recognise "$tmp/none.json"
expect_error "recognise directory" "cannot read $tmp: Is a directory" "$cli" recognise "$tmp"
expect_error "recognise font not a font" "$tmp/strokes.json: not a TrueType font" \
  "$cli" recognise --font "$tmp/strokes.json" "$tmp/strokes.json"

help=$("$cli" --help)
case "$help" in *"tokens [FILE]"*) ;; *) check "help" "usage" "$help" ;; esac
check "help, help and -h alike" "$help" "$("$cli" help)"
check "-h" "$help" "$("$cli" -h)"
check "version" "tulondo-cli 0.8.0" "$("$cli" --version)"

# Every command's help, asked for as git and cargo take it: on standard output, status 0, the
# same text both ways, beginning with the command's usage line; recognise's lists its options.
for command in convert read tokens glide recognise note; do
  out=$("$cli" help "$command" 2>"$tmp/err")
  check "help $command status" 0 "$?"
  check "help $command stderr" "" "$(cat "$tmp/err")"
  case "$out" in "Usage: tulondo-cli $command"*"-h, --help"*) ;;
  *) check "help $command text" "Usage: tulondo-cli $command ... -h, --help ..." "$out" ;; esac
  for ask in --help -h; do
    check "$command $ask" "$out" "$("$cli" "$command" $ask 2>&1)"
  done
  # After other arguments too, before any of them is used: the file x does not exist.
  check "$command x --help" "$out" "$("$cli" "$command" x --help 2>&1)"
done
recognise_help=$("$cli" help recognise)
for option in --pause-ms --x-gap --word-pause-ms --word-gap --font; do
  case "$recognise_help" in *"  $option "*) ;; *) check "recognise help lists $option" "$option" "" ;; esac
done
case "$("$cli" note --help)" in *"  --json "*) ;; *) check "note help lists --json" "--json" "" ;; esac

# Every error, of every command, in one form: "tulondo-cli: COMMAND: message" on standard error,
# status 2, nothing on standard output.
expect_message() { # name, the whole message, command...
  local name=$1 message=$2
  shift 2
  local out status
  out=$("$@" 2>"$tmp/err" </dev/null)
  status=$?
  check "$name status" 2 "$status"
  check "$name stdout" "" "$out"
  check "$name message" "$message" "$(cat "$tmp/err")"
}
printf '[]' >"$tmp/empty.json"
while IFS='|' read -r name message args; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  eval "set -- $args"
  expect_message "$name" "$(eval "printf '%s' \"$message\"")" "$cli" "$@"
done <<'CASES'
unknown command|tulondo-cli: unknown command 'paint' (the commands are listed by 'tulondo-cli help')|paint
help of an unknown command|tulondo-cli: help: unknown command 'paint' (the commands are listed by 'tulondo-cli help')|help paint
help of two commands|tulondo-cli: help: takes at most one COMMAND argument|help convert read
convert unknown option|tulondo-cli: convert: unknown option '--x'|convert --x
convert unknown short option|tulondo-cli: convert: unknown option '-x'|convert -x
convert two files|tulondo-cli: convert: takes at most one FILE argument|convert "$tmp/in.txt" "$tmp/in.txt"
convert missing file|tulondo-cli: convert: cannot read $tmp/none.txt: No such file or directory|convert "$tmp/none.txt"
convert directory|tulondo-cli: convert: cannot read $tmp: Is a directory|convert "$tmp"
convert bad UTF-8|tulondo-cli: convert: $tmp/bad.txt: invalid UTF-8 at byte offset 2 (invalid lead byte)|convert "$tmp/bad.txt"
read unknown option|tulondo-cli: read: unknown option '--x'|read --x
read two files|tulondo-cli: read: takes at most one FILE argument|read a b
read bad UTF-8|tulondo-cli: read: $tmp/overlong.txt: invalid UTF-8 at byte offset 0 (overlong encoding)|read "$tmp/overlong.txt"
tokens unknown option|tulondo-cli: tokens: unknown option '--json'|tokens --json
tokens missing file|tulondo-cli: tokens: cannot read $tmp/none.txt: No such file or directory|tokens "$tmp/none.txt"
glide unknown option|tulondo-cli: glide: unknown option '--x'|glide --x kabi
glide two texts|tulondo-cli: glide: takes exactly one TEXT argument|glide ka bi
glide bad UTF-8|tulondo-cli: glide: TEXT: invalid UTF-8 at byte offset 1 (invalid lead byte)|glide "$(printf 'k\xff')"
recognise unknown option|tulondo-cli: recognise: unknown option '--x'|recognise --x
recognise unknown short option|tulondo-cli: recognise: unknown option '-x'|recognise -x "$tmp/empty.json"
recognise option without value|tulondo-cli: recognise: --pause-ms needs a value|recognise --pause-ms
recognise negative value|tulondo-cli: recognise: --word-gap needs a number of 0 or more, got '-1'|recognise --word-gap=-1 "$tmp/empty.json"
recognise two files|tulondo-cli: recognise: takes at most one FILE argument|recognise "$tmp/empty.json" "$tmp/empty.json"
recognise missing file|tulondo-cli: recognise: cannot read $tmp/none.json: No such file or directory|recognise "$tmp/none.json"
recognise missing font|tulondo-cli: recognise: cannot read $tmp/none.ttf: No such file or directory|recognise --font "$tmp/none.ttf" "$tmp/empty.json"
note unknown option|tulondo-cli: note: unknown option '--xml'|note --xml
note two files|tulondo-cli: note: takes at most one FILE argument|note a b
note missing file|tulondo-cli: note: cannot read $tmp/none.note: No such file or directory|note "$tmp/none.note"
note not an archive|tulondo-cli: note: $tmp/in.txt: not an archive (no end of central directory record)|note --json "$tmp/in.txt"
CASES

# No command at all: the message, then the overview, both on standard error.
out=$("$cli" 2>"$tmp/err")
check "no command status" 2 "$?"
check "no command stdout" "" "$out"
check "no command message" "tulondo-cli: missing command" "$(head -n1 "$tmp/err")"
check "no command overview" "$help" "$(tail -n +2 "$tmp/err")"

# "--" ends the options, so that a file whose name begins with "-" can be read.
printf 'ban' >"$tmp/-x"
check "convert -- -x" $'\uE600' "$(cd "$tmp" && "$cli_abs" convert -- -x)"
check "recognise -- -x" '{"text":"","syllables":[]}' \
  "$(cd "$tmp" && printf '[]' >-x && "$cli_abs" recognise --x-gap 3 -- -x)"
check "glide -- TEXT" "null" "$("$cli" glide -- -ba)"
check "convert --help after --" "tulondo-cli: convert: cannot read --help: No such file or directory" \
  "$("$cli" convert -- --help 2>&1)"

# A leading byte-order mark is not text; CR LF line ends stay as they were.
check "bom dropped" $'\uE4C7\uE572' "$(printf '\xef\xbb\xbfMbote' | "$cli" convert)"
check "bom tokens at" $'[\n{"g":"\uE400","latin":"a","kind":"zita","cp":58368,"at":0}\n]' \
  "$(printf '\xef\xbb\xbfa' | "$cli" tokens)"
printf 'ba\r\nba\r\n' >"$tmp/crlf.txt"
check "crlf kept" "$(printf '\uE416\r\n\uE416\r\n' | od -An -tx1)" \
  "$("$cli" convert "$tmp/crlf.txt" | od -An -tx1)"

# Output that cannot be written fails with the system's reason, for help and version as for
# every command.
expect_write_failure() { # name, the command's part of the message ("" outside a command), command...
  local name=$1 label=${2:+$2: }
  shift 2
  "$@" >/dev/full 2>"$tmp/err"
  check "$name status" 2 "$?"
  check "$name message" "tulondo-cli: ${label}cannot write the output: No space left on device" \
    "$(cat "$tmp/err")"
}
expect_write_failure "help to a full disk" help "$cli" --help
expect_write_failure "version to a full disk" "" "$cli" --version
expect_write_failure "convert to a full disk" convert "$cli" convert "$tmp/in.txt"
expect_write_failure "read to a full disk" read "$cli" read "$tmp/in.txt"
expect_write_failure "tokens to a full disk" tokens "$cli" tokens "$tmp/in.txt"
expect_write_failure "glide to a full disk" glide "$cli" glide kabi
expect_write_failure "recognise to a full disk" recognise "$cli" recognise "$tmp/strokes.json"
expect_write_failure "help of a command to a full disk" recognise "$cli" help recognise
expect_write_failure "a command's --help to a full disk" note "$cli" note --help

# A file of several blocks streams: the output equals that of its pieces converted one by one
# (each line ends in white space), and a bad byte far in is reported at its offset of the file.
for i in $(seq 1 40000); do printf 'Mbote mama, nsango nini? ban banka ntsham\r\n'; done >"$tmp/big.txt"
line=$(printf 'Mbote mama, nsango nini? ban banka ntsham\r\n' | "$cli" convert | od -An -tx1 | tr -d ' \n')
big=$("$cli" convert "$tmp/big.txt" | od -An -tx1 | tr -d ' \n')
check "big file" "$(for i in $(seq 1 40000); do printf '%s' "$line"; done)" "$big"
{ cat "$tmp/big.txt"; printf 'ba\xff'; } >"$tmp/bigbad.txt"
"$cli" convert "$tmp/bigbad.txt" >/dev/null 2>"$tmp/err"
check "bad byte far in status" 2 "$?"
check "bad byte far in message" \
  "tulondo-cli: convert: $tmp/bigbad.txt: invalid UTF-8 at byte offset $(($(wc -c <"$tmp/big.txt") + 2)) (invalid lead byte)" \
  "$(cat "$tmp/err")"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "cli: all checks passed"
