#!/usr/bin/env bash
# same_numbers.sh LINUX_HEADLESS EVENTS FIXTURE... -- WINDOWS_HEADLESS_COMMAND...
# Flies every fixture folder with the Linux and with the Windows headless program, with the same
# scripted commands (routes Bsame.txt through the fixture's first waypoints and Bunknown.txt
# through an unknown one are added), to the automatic quit, and compares trace, state lines, tables, logbook,
# messages, exit status, the flown track and the NMEA stream byte for byte: both systems must compute
# the same numbers. Each fixture flies twice on each system, once with every output, the track as
# IGC and the stream of --nmea file:, once with the track as GPX alone.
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

fly() {  # fly DIR FORMAT PROGRAM...
  local dir=$1 format=$2
  shift 2
  local outputs=(--track "track.$format")
  [[ $format == igc ]] && outputs+=(--trace trace.txt --state state.txt --dump-tables tables.txt --nmea file:stream.nmea)
  (cd "$dir" && { "$@" --events events.txt "${outputs[@]}" 2>messages.txt; echo $? >status.txt; })
}

failed=0
for fixture in "${fixtures[@]}"; do
  name=$(basename "$fixture")
  same=1
  for format in igc gpx; do
    for system in linux windows; do
      flight="$work/$name/$format/$system"
      mkdir -p "$flight"
      cp -r "$fixture"/. "$flight"/
      cp "$events" "$flight/events.txt"
      # Routes of the fixture's own waypoints, and one through a point that no table has.
      awk '!/^#/ && NF { print $1 }' "$fixture/waypoints.txt" | head -n 4 >"$flight/Bsame.txt"
      printf 'NO_SUCH_POINT\n' >"$flight/Bunknown.txt"
    done
    fly "$work/$name/$format/linux" "$format" "$linux"
    fly "$work/$name/$format/windows" "$format" "${windows[@]}"
    # Standard error is a text stream, whose lines end in CR LF on Windows.
    tr -d '\r' <"$work/$name/$format/windows/messages.txt" >"$work/$name/$format/windows/messages-lf.txt"
    mv "$work/$name/$format/windows/messages-lf.txt" "$work/$name/$format/windows/messages.txt"
    for output in trace.txt state.txt tables.txt logbook.txt messages.txt status.txt "track.$format" stream.nmea; do
      linux_output=$work/$name/$format/linux/$output
      windows_output=$work/$name/$format/windows/$output
      if [[ ! -e $linux_output && ! -e $windows_output ]]; then continue; fi
      if ! cmp "$linux_output" "$windows_output"; then
        echo "FAIL $name: $output differs between Linux and Windows" >&2
        diff <(head -c 200000 "$linux_output") <(head -c 200000 "$windows_output") | head -5 >&2 || true
        same=0
        failed=1
      fi
    done
  done
  if [[ $same -eq 1 ]]; then
    first=$work/$name/igc/linux
    echo "$name: $(wc -l <"$first/state.txt") ticks, $(wc -l <"$first/trace.txt") trace lines," \
         "$(wc -l <"$first/messages.txt") messages, $(cat "$first/logbook.txt" 2>/dev/null | wc -c)" \
         "bytes of logbook, $(grep -c '^\$GPRMC' "$first/stream.nmea") fixes of the stream," \
         "$(grep -c '^B' "$first/track.igc") IGC and $(grep -c '<trkpt' "$work/$name/gpx/linux/track.gpx")" \
         "GPX fixes: the same on both systems"
  fi
done
exit $failed
