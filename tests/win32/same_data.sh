#!/usr/bin/env bash
# same_data.sh LINUX_DATA FIXTURES DEMO -- WINDOWS_DATA_COMMAND...
# Runs simulator_pc_data of the Linux and of the Windows build on the same files: check on the
# demo and on a folder of bad files, import of the CUP and OpenAir fixtures (both encodings, tasks,
# a start, every note told, outlines beyond the pole, a file of the other kind), check of the
# folders written, an import that finds its files in the way, and a misuse.
# Standard output and standard error (line ends aside), the exit statuses and every file written
# must be the same byte for byte.
set -euo pipefail

linux=$1
fixtures=$2
demo=$3
shift 4
windows=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for system in linux windows; do
  mkdir -p "$work/$system/bad"
  cp -r "$fixtures" "$work/$system/sources"
  cp -r "$demo" "$work/$system/demo"
  cp "$demo"/*.txt "$work/$system/bad/"
  printf 'FIELD 58.4000 15.5000 A\nROXA  58.4500 15.6653 R\n\tKVARN 58.3490 16.0311 N\nLONG_NAME_OF_A_FIELD_NORTH 58,5 15.5 a\n' \
    >"$work/$system/bad/waypoints.txt"
  printf 'Z1 CTR 118.0 TOWER CTR 0 2000 58.4 15.5 58.5 15.5 58.5 15.6\nZ2 CTR - - D 3000 FL95 68.4 15.5 68.5 15.5\n' \
    >"$work/$system/bad/zones.txt"
  printf 'FIELD\nROXY\nAB\n' >"$work/$system/bad/B_bad.txt"
done

# run SYSTEM NAME ARGUMENT...: one command of the program, in that system's folder.
run() {
  local system=$1 name=$2
  shift 2
  local program=("$linux")
  if [[ $system == windows ]]; then program=("${windows[@]}"); fi
  local status=0
  (cd "$work/$system" && "${program[@]}" "$@" >"out-$name.txt" 2>"err-$name.txt") || status=$?
  echo "$status" >"$work/$system/status-$name.txt"
}

for system in linux windows; do
  run "$system" check-demo check demo
  run "$system" check-bad check bad
  run "$system" import-flight import --waypoints sources/alps_utf8_bom.cup --waypoints=sources/club_windows1252.cup \
    --zones sources/slovenia_windows1252.txt --task "Lesce 300" --start Lesce --out flight
  run "$system" import-examples import --waypoints sources/naviter_examples.cup --zones sources/naviter_examples.openair \
    --task 3 --start 0LESCE --near 46.5 14.2 --out examples
  run "$system" check-flight check flight
  run "$system" check-examples check examples
  run "$system" import-in-the-way import --zones sources/slovenia_windows1252.txt --out flight
  run "$system" import-verbose import --waypoints sources/naviter_examples.cup --zones sources/naviter_examples.openair \
    --start 0LESCE --out flight --force --verbose
  run "$system" import-beyond-the-pole import --zones sources/beyond_the_pole.openair --out pole
  run "$system" import-other-kind import --waypoints sources/naviter_examples.openair --out other
  run "$system" misuse import --near 91 0
done

failed=0
same() {  # same FILE: the Linux and the Windows file hold the same bytes
  if ! cmp -s "$work/linux/$1" "$work/windows/$1"; then
    echo "FAIL: $1 differs between Linux and Windows" >&2
    diff <(head -c 20000 "$work/linux/$1") <(head -c 20000 "$work/windows/$1") | head -5 >&2 || true
    failed=1
  fi
}
# Standard output and standard error are text streams, whose lines end in CR LF on Windows.
for output in "$work"/windows/out-*.txt "$work"/windows/err-*.txt; do
  tr -d '\r' <"$output" >"$output.lf" && mv "$output.lf" "$output"
done
for output in "$work"/linux/out-*.txt "$work"/linux/err-*.txt "$work"/linux/status-*.txt \
              "$work"/linux/flight/* "$work"/linux/examples/* "$work"/linux/pole/*; do
  same "${output#"$work"/linux/}"
done
if [[ $(cat "$work/linux/status-check-demo.txt") != 0 || $(cat "$work/linux/status-import-flight.txt") != 0 ||
      $(cat "$work/linux/status-check-bad.txt") != 1 || $(cat "$work/linux/status-import-in-the-way.txt") != 1 ||
      $(cat "$work/linux/status-misuse.txt") != 2 || $(cat "$work/linux/status-import-other-kind.txt") != 1 ]]; then
  echo "FAIL: an exit status is not the one the command must give" >&2
  failed=1
fi
if [[ $failed -eq 0 ]]; then
  echo "check and import: $(ls "$work/linux" | grep -c '^out-') commands, $(ls "$work/linux/flight" "$work/linux/examples" | grep -c '\.txt$')" \
       "files written: the same on both systems"
fi
exit $failed
