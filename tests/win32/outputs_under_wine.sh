#!/usr/bin/env bash
# outputs_under_wine.sh FIXTURE_DIR PROGRAM_COMMAND...
# The Windows headless program under Wine with its own files where a Linux user can put things in
# their way, and ended from outside:
# - a logbook that is a pipe is one that cannot be written: the take-off is kept and told (status 3),
#   and nothing waits on the pipe;
# - links planted at the names the temporary files had (map.png.part, flight.igc.part) are never
#   written through: their target stays as it was;
# - Ctrl+C (SIGINT, which Wine hands to the console's handler as Ctrl+C) ends the run as a close
#   request: the track is put in place and the kept entry told, status 3.
set -euo pipefail

fixture=$1
shift
program=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
fresh() {
  rm -rf "$work/run"
  mkdir "$work/run"
  cp "$fixture"/* "$work/run/"
}

fresh
mkfifo "$work/run/logbook.txt"
status=0
(cd "$work/run" && timeout 60 "${program[@]}" --ticks 20 2>err.txt) || status=$?
[[ $status -ne 124 ]] || fail "the take-off waited on the pipe"
[[ $status -eq 3 ]] || fail "a logbook that is a pipe: status $status, not 3: $(cat "$work/run/err.txt")"
tr -d '\r' <"$work/run/err.txt" | grep -qx 'Start 10 0' || fail "the kept entry is not told: $(cat "$work/run/err.txt")"
[[ -p $work/run/logbook.txt ]] || fail "the pipe was changed"
echo "a logbook that is a pipe keeps its entry and holds nothing up"

fresh
echo "another user's file" >"$work/victim.txt"
ln -s "$work/victim.txt" "$work/run/map.png.part"
ln -s "$work/victim.txt" "$work/run/flight.igc.part"
(cd "$work/run" && timeout 60 "${program[@]}" --ticks 3 --png map.png --track flight.igc 2>err.txt) ||
  fail "the run with links beside its outputs failed: $(cat "$work/run/err.txt")"
[[ $(cat "$work/victim.txt") == "another user's file" ]] || fail "a planted link was written through"
[[ -L $work/run/map.png.part && -L $work/run/flight.igc.part ]] || fail "a planted link was moved"
[[ $(head -c 4 "$work/run/map.png" | od -An -c | tr -d ' ') == '211PNG' ]] || fail "map.png is no picture"
grep -q '^B' "$work/run/flight.igc" || fail "flight.igc holds no fix"
echo "links planted beside the outputs are never written through"

fresh
mkdir "$work/run/logbook.txt"  # the take-off of tick 11 is kept
(cd "$work/run" && exec "${program[@]}" --state state.txt --track flight.igc 2>err.txt) &
flight=$!
lines() { [[ -f $work/run/state.txt ]] && wc -l <"$work/run/state.txt" || echo 0; }
# The whole flight takes seconds under Wine: Ctrl+C comes long before its end.
for ((i = 0; i < 3000 && $(lines) < 12; i++)); do
  kill -0 "$flight" 2>/dev/null || break
  sleep 0.01
done
[[ $(lines) -ge 12 ]] || fail "the flight did not reach tick 12"
kill -INT "$flight"
status=0
wait "$flight" || status=$?
ticks=$(lines)
[[ $status -eq 3 ]] || fail "after Ctrl+C: status $status, not 3: $(cat "$work/run/err.txt")"
((ticks < 2102)) || fail "after Ctrl+C the flight went on to the automatic quit"
[[ $(grep -c '^B' "$work/run/flight.igc") -eq $ticks ]] || fail "the track does not hold the $ticks ticks flown"
tr -d '\r' <"$work/run/err.txt" | grep -qx 'Start 10 0' || fail "the kept entry is not told: $(cat "$work/run/err.txt")"
! ls "$work/run" | grep -q '\.part$' || fail "a temporary file was left: $(ls "$work/run")"
echo "Ctrl+C ends the run after tick $ticks as a close request: the track in place, the kept entry told"
