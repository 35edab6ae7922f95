# The checks of the command-line tests; sourced, with $tmp a scratch folder and $failures a count.

check() { # name, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# A failure as the commands report one: status 2, nothing on standard output, and a message on
# standard error that holds the fragment.
expect_error() { # name, expected message fragment, command...
  local name=$1 fragment=$2
  shift 2
  local out err status
  out=$("$@" 2>"$tmp/err")
  status=$?
  err=$(cat "$tmp/err")
  check "$name status" 2 "$status"
  check "$name stdout" "" "$out"
  case "$err" in *"$fragment"*) ;; *) check "$name message" "*$fragment*" "$err" ;; esac
}
