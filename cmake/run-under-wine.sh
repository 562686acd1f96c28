#!/bin/sh
# run-under-wine.sh PREFIX WINE PROGRAM [ARGUMENT...]: runs a Windows program under Wine, in the
# Wine folder PREFIX of the build, which it makes on first use. Wine's first start takes seconds,
# so the folder is made once and kept; programs started at the same time wait for it.
prefix=$1
wine=$2
shift 2
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# Neither .NET nor the HTML engine is wanted, and Wine would offer to install them.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/.made" ]; then
      "$(dirname "$wine")/wineboot" --init >/dev/null 2>&1 && "$(dirname "$wine")/wineserver" -w && touch "$prefix/.made"
    fi
  ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
