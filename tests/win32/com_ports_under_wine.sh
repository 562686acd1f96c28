#!/usr/bin/env bash
# com_ports_under_wine.sh PREFIX EMULATOR... PROGRAM: the Windows links' COM port tests on two
# ports of the Wine folder PREFIX whose lines socat joins through a pair of pseudo-terminals (Wine
# opens a port as the Unix device its dosdevices link names). Skipped (77) without socat.
set -euo pipefail
prefix=$1
shift
command -v socat >/dev/null || { echo "socat is not installed" >&2; exit 77; }

# The Wine folder is made by the first program run in it; the ports are added to it after.
"$@" --gtest_list_tests >/dev/null

work=$(mktemp -d)
# Ports no other run uses at the same time: Wine knows COM1 to COM256; the pairs take COM100 to
# COM197, and COM199 is the port that is not there.
one=$((100 + $$ % 49 * 2))
two=$((one + 1))
socat_pid=
cleanup() {
  if [[ -n $socat_pid ]]; then
    kill "$socat_pid" 2>/dev/null || true
    wait "$socat_pid" 2>/dev/null || true
  fi
  rm -f "$prefix/dosdevices/com$one" "$prefix/dosdevices/com$two"
  rm -rf "$work"
}
trap cleanup EXIT

timeout 120 socat pty,raw,echo=0,link="$work/one" pty,raw,echo=0,link="$work/other" &
socat_pid=$!
for _ in $(seq 100); do
  [[ -e $work/one && -e $work/other ]] && break
  sleep 0.1
done
[[ -e $work/one && -e $work/other ]] || { echo "socat made no terminal pair" >&2; exit 1; }
ln -sfn "$work/one" "$prefix/dosdevices/com$one"
ln -sfn "$work/other" "$prefix/dosdevices/com$two"

SIMPC_COM_PAIR="COM$one,COM$two" "$@" --gtest_filter='ComPort.*'
