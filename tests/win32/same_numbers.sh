#!/usr/bin/env bash
# same_numbers.sh LINUX_HEADLESS EVENTS FIXTURE... -- WINDOWS_HEADLESS_COMMAND...
# Flies every fixture folder with the Linux and with the Windows headless program, with the same
# scripted commands (routes Bsame.txt through the fixture's first waypoints and Bunknown.txt
# through an unknown one are added), to the automatic quit, and compares trace, state lines, tables, logbook,
# messages and exit status byte for byte: both systems must compute the same numbers.
set -euo pipefail

linux=$1
events=$2
shift 2
fixtures=()
while [[ $# -gt 0 && $1 != -- ]]; do fixtures+=("$1"); shift; done
shift
windows=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fly() {  # fly DIR PROGRAM...
  local dir=$1
  shift
  (cd "$dir" && { "$@" --events events.txt --trace trace.txt --state state.txt --dump-tables tables.txt \
                    2>messages.txt; echo $? >status.txt; })
}

failed=0
for fixture in "${fixtures[@]}"; do
  name=$(basename "$fixture")
  for system in linux windows; do
    mkdir -p "$work/$name/$system"
    cp -r "$fixture"/. "$work/$name/$system"/
    cp "$events" "$work/$name/$system/events.txt"
    # Routes of the fixture's own waypoints, and one through a point that no table has.
    awk '!/^#/ && NF { print $1 }' "$fixture/waypoints.txt" | head -n 4 >"$work/$name/$system/Bsame.txt"
    printf 'NO_SUCH_POINT\n' >"$work/$name/$system/Bunknown.txt"
  done
  fly "$work/$name/linux" "$linux"
  fly "$work/$name/windows" "${windows[@]}"
  # Standard error is a text stream, whose lines end in CR LF on Windows.
  tr -d '\r' <"$work/$name/windows/messages.txt" >"$work/$name/windows/messages-lf.txt"
  mv "$work/$name/windows/messages-lf.txt" "$work/$name/windows/messages.txt"
  same=1
  for output in trace.txt state.txt tables.txt logbook.txt messages.txt status.txt; do
    if [[ ! -e $work/$name/linux/$output && ! -e $work/$name/windows/$output ]]; then continue; fi
    if ! cmp "$work/$name/linux/$output" "$work/$name/windows/$output"; then
      echo "FAIL $name: $output differs between Linux and Windows" >&2
      diff <(head -c 200000 "$work/$name/linux/$output") <(head -c 200000 "$work/$name/windows/$output") | head -5 >&2 || true
      same=0
      failed=1
    fi
  done
  if [[ $same -eq 1 ]]; then
    echo "$name: $(wc -l <"$work/$name/linux/state.txt") ticks, $(wc -l <"$work/$name/linux/trace.txt") trace lines," \
         "$(wc -l <"$work/$name/linux/messages.txt") messages, $(cat "$work/$name/linux/logbook.txt" 2>/dev/null | wc -c)" \
         "bytes of logbook: the same on both systems"
  fi
done
exit $failed
