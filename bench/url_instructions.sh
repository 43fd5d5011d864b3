#!/usr/bin/env bash
# Instructions per call of parse_url and of classify_link on each URL set, counted by callgrind
# (exact and repeatable, unlike times on a shared machine).
#
#   bench/url_instructions.sh <build dir>/bench/url_instructions
set -euo pipefail

driver=${1:?usage: url_instructions.sh <path to the url_instructions program>}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# count <set> <parse|classify>: instructions per call, with one decimal.
count() {
  local result calls instructions
  result=$(valgrind --tool=callgrind --quiet --callgrind-out-file="$out" \
    --toggle-collect='*measured_run*' "$driver" "$1" "$2")
  calls=${result%% *}
  instructions=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out")
  [ -n "$instructions" ] && [ "$calls" -gt 0 ] || {
    echo "error: no count for $1 $2" >&2
    exit 1
  }
  awk -v i="$instructions" -v n="$calls" 'BEGIN { printf "%.1f", i / n }'
}

printf '%-12s %16s %20s\n' set "parse_url instr" "classify_link instr"
for set in conformance service external; do
  printf '%-12s %16s %20s\n' "$set" "$(count "$set" parse)" "$(count "$set" classify)"
done
