#!/bin/bash
# A trial as a screen reader or UI automation meets the program: under Xvfb
# with a private session bus and accessibility bus, start korvalen on a
# project and a text file, then walk it through AT-SPI (atspi-walk.py).
# Not part of the suite: it needs Xvfb, at-spi2-core and python3-pyatspi.
# Usage: atspi-trial.sh BUILD_DIR [DISPLAY [--tree]]
set -eu
build=$(cd "$1" && pwd)
display=${2:-:97}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A private session bus, so that the walk sees only this program.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus.pid"
pids+=("$(cat "$work/bus.pid")")
export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
sleep 1

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 KORVALEN_HOME=$work/home
mkdir -p "$work/home"
(cd "$work/home" && "$build/src/cli/korvalen-cli" new a.krv screen function >/dev/null)
printf 'echo from b\n' >"$work/home/b.sh"
(cd "$work/home" && exec "$build/src/app/korvalen" a.krv b.sh) >"$work/korvalen.log" 2>&1 &
pids+=($!)
/usr/bin/python3 "$here/atspi-walk.py" "${@:3}"
