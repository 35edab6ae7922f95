#!/usr/bin/env bash
# Fuzzes the note reader: scripts/fuzz.sh note [RUNS [WORKERS [SECONDS]]].
exec "$(dirname "$0")/fuzz.sh" note "$@"
