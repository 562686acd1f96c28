#!/usr/bin/env bash
# animation_under_wine.sh DEMO_DIR PROGRAM_COMMAND...
# The Windows headless program's animation of the demo flight under Wine, decoded by ImageMagick:
# each frame must be the program's own picture of its tick (--frames), pixel for pixel, shown for
# the time its ticks take at the animation's pace.
set -euo pipefail

demo=$1
shift
program=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$demo"/. "$work"/

every=7
(cd "$work" && "${program[@]}" --events events.txt --ticks 30 --frames frames --animation flight.gif \
                 --animation-every "$every")
convert "$work/flight.gif" -coalesce "$work/frame-%d.png"
failed=0
frames=0
for ((tick = 1; tick <= 30; tick += every)); do
  frame=$work/frame-$frames.png
  picture=$work/frames/$(printf 'tick-%04d.png' "$tick")
  differing=$(compare -metric AE "$frame" "$picture" null: 2>&1) || true
  if [[ $differing != 0 ]]; then
    echo "FAIL: frame $frames is not the picture of tick $tick ($differing pixels differ)" >&2
    failed=1
  fi
  frames=$((frames + 1))
done
[[ ! -e $work/frame-$frames.png ]] || { echo "FAIL: more frames than $frames" >&2; failed=1; }
delays=$(identify -format '%T ' "$work/flight.gif")
expected=$(for ((i = 0; i < frames; i++)); do printf '%d ' $((every * 4)); done)
[[ $delays == "$expected" ]] || { echo "FAIL: the frames show for '$delays', not '$expected'" >&2; failed=1; }
[[ $failed -eq 0 ]] && echo "$frames frames of the demo flight, each the picture of its tick, shown for $((every * 4))/100 s"
exit $failed
