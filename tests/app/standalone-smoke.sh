#!/usr/bin/env bash
# Starts the standalone application on an X display without a sound card, waits for its window,
# clicks it, takes a screenshot, quits it with SIGINT (Ctrl+C in a terminal; there is no window
# manager here to deliver a close) and checks that the state it kept is loaded by the next start.
# Usage: standalone-smoke.sh APP ARTEFACT_DIR
set -euo pipefail

app="$1"
artefacts="$2"
mkdir -p "$artefacts"

# A display of our own, large enough for the editor at its default size.
if [ -z "${ZUMBREL_SMOKE_DISPLAY:-}" ]; then
  export ZUMBREL_SMOKE_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

home="$(mktemp -d)"; [ -z "${KEEP_HOME:-}" ] || echo "home: $home"
trap '[ -n "${KEEP_HOME:-}" ] || rm -rf "$home"' EXIT
settings="$home/.config/Zumbrel.settings"

fail() { echo "FAIL: $*" >&2; exit 1; }

state_of() {
  # The processor state the application keeps, as base-64 text.
  sed -n 's/.*name="filterState" val="\([^"]*\)".*/\1/p' "$settings"
}

# shellcheck source=app-window.sh
. "$(dirname "$0")/app-window.sh"
keep_app_out_of_testers_files

run_once() {
  local shot="$1" click="$2"
  start_app_window

  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -ge 400 ] && [ "$HEIGHT" -ge 300 ] || fail "window is only ${WIDTH}x${HEIGHT}"

  if [ "$click" = click ]; then
    # A click in the middle of the window, then a moment for it to repaint.
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  fi
  sleep 1
  kill -0 "$pid" 2>/dev/null || { cat "$home/app.log"; fail "the application ended after a click"; }
  import -window root "$shot"

  quit_app_window
  [ -f "$settings" ] || fail "no settings file at $settings"
}

# A fresh start without a click gives the state of a new instance.
run_once "$artefacts/standalone-fresh.png" look
fresh="$(state_of)"
[ -n "$fresh" ] || fail "the settings file holds no processor state"
rm -f "$settings"

# The click in the middle of the window lands on the step grid and changes the pattern; the next
# start must load that kept state, so it is the same when that run quits.
run_once "$artefacts/standalone-first.png" click
cp "$settings" "$artefacts/standalone-first.settings"
first="$(state_of)"
[ "$first" != "$fresh" ] || fail "the click changed nothing in the state, so keeping it cannot be checked"

run_once "$artefacts/standalone-second.png" look
cp "$settings" "$artefacts/standalone-second.settings"
second="$(state_of)"
[ "$first" = "$second" ] || fail "the second start did not load the state kept by the first"

echo "standalone: window opened, a click edited the pattern, quit on SIGINT, and the next start loaded the kept state (screenshots in $artefacts)"
