#!/usr/bin/env bash
# logbook_full_disk.sh PROGRAM_COMMAND...
# The Windows headless program under Wine on a full disk: a small file system mounted for the test (mounting needs
# root; without it the test is skipped with status 77) holds the flight's simul.txt and a logbook
# with room for 3 more bytes. The take-off's line does not fit: the logbook must hold its earlier
# entries and nothing more (not the part of the line the disk took), and the entry is told as kept.
set -euo pipefail

program=("$@")
disk=$(mktemp -d)
work=$(mktemp -d)
cleanup() {
  umount "$disk" 2>/dev/null || true
  rmdir "$disk"
  rm -rf "$work"
}
trap cleanup EXIT
# Two pages: one for simul.txt, one for the logbook.
mount -t tmpfs -o size=8k simpc-logbook-test "$disk" 2>/dev/null || { echo "cannot mount a small file system"; exit 77; }

printf 'Latitude\n57.81\nLongitude\n12.46\nAltitude\n1500\nTrack\n0\nSpeed\n120\nTime\n36000\n' >"$disk/simul.txt"
# Entries of earlier runs, landings of 13 bytes and take-offs of 11, 3 bytes short of a page.
length=$(($(getconf PAGESIZE) - 3))
landings=0
while (((length - 13 * landings) % 11 != 0)); do landings=$((landings + 1)); done
{
  for ((i = 0; i < landings; i++)); do printf 'Start 10 59\r\n'; done
  for ((i = 0; i < (length - 13 * landings) / 11; i++)); do printf 'Start 9 0\r\n'; done
} >"$work/earlier.txt"
cp "$work/earlier.txt" "$disk/logbook.txt"
[[ $(df --output=avail -B1 "$disk" | tail -n 1) -eq 0 ]] || { echo "FAIL: the file system is not full" >&2; exit 1; }

# Under Wine, Z: is the Linux root.
# Its exit status is not what is looked at here: the logbook and the word of the kept entry are.
(cd "$work" && "${program[@]}" --dir "Z:${disk//\//\\}" --ticks 12 --state state.txt 2>messages.txt) || true
grep -q '"airborne":true' "$work/state.txt" || { echo "FAIL: the flight did not take off" >&2; exit 1; }
cmp "$work/earlier.txt" "$disk/logbook.txt" ||
  { echo "FAIL: the logbook changed, it ends in: $(tail -c 16 "$disk/logbook.txt" | od -An -c)" >&2; exit 1; }
# The window's notice of the kept entry, or the entry itself told at the end of the run.
tr -d '\r' <"$work/messages.txt" >"$work/messages-lf.txt"
grep -qE 'logbook.txt cannot be written, 1 entry kept|^Start 10 0$' "$work/messages-lf.txt" ||
  { echo "FAIL: no word of the kept entry: $(cat "$work/messages.txt")" >&2; exit 1; }
echo "on a full disk the logbook keeps its earlier entries as they were, and the take-off is kept"
