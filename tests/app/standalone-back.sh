#!/usr/bin/env bash
# The standalone application turned round with real X events on a display without a sound card:
# FLIP shows the back with its sound cards and the maker's plate (a screenshot after the turn),
# and the next start opens on the back again, since the side shown is kept with the state.
# Usage: standalone-back.sh APP ARTEFACT_DIR
set -euo pipefail

app="$1"
artefacts="$2"
mkdir -p "$artefacts"

if [ -z "${ZUMBREL_BACK_DISPLAY:-}" ]; then
  export ZUMBREL_BACK_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

home="$(mktemp -d)"; [ -z "${KEEP_HOME:-}" ] || echo "home: $home"
trap '[ -n "${KEEP_HOME:-}" ] || rm -rf "$home"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=app-window.sh
. "$(dirname "$0")/app-window.sh"
keep_app_out_of_testers_files

brightness() { awk -v r="$1" -v g="$2" -v b="$3" 'BEGIN { printf "%d", (r + g + b) / 3 }'; }

# The back is showing: the maker's plate (light metal) in the last cell, and the bass drum card's
# hit drawn in yellow on its scope. On the front both places are dark or plain metal.
check_back() {
  local shot="$1" what="$2"
  local px py plate scope
  read -r px py <<< "$(design_point 1213 598)"
  plate="$(screenshot_pixel "$shot" "$px" "$py")"
  # shellcheck disable=SC2086
  [ "$(brightness $plate)" -ge 190 ] || fail "$what: no maker's plate at $px,$py (it is $plate)"
  read -r px py <<< "$(design_point 33 150)"
  scope="$(screenshot_pixel "$shot" "$px" "$py")"
  read -r r g b <<< "$scope"
  [ "$r" -ge 190 ] && [ "$g" -ge 140 ] && [ "$b" -le 100 ] || fail "$what: no hit on the bass drum's scope at $px,$py (it is $scope)"
}

start_app_window
editor_geometry
import -window root "$artefacts/standalone-front.png"
read -r fx fy <<< "$(design_point 484 36)"
xdotool mousemove --sync "$fx" "$fy" click 1
sleep 1.5   # the turn lasts half a second
kill -0 "$pid" 2>/dev/null || { cat "$home/app.log"; fail "the application ended after FLIP"; }
import -window root "$artefacts/standalone-back.png"
check_back "$artefacts/standalone-back.png" "after FLIP"
quit_app_window

start_app_window
editor_geometry
import -window root "$artefacts/standalone-back-reopened.png"
check_back "$artefacts/standalone-back-reopened.png" "on the next start"
xdotool mousemove --sync "$fx" "$fy" click 1
sleep 1.5
import -window root "$artefacts/standalone-front-again.png"
quit_app_window

echo "standalone: FLIP turned to the back with its cards, and the next start opened on the back (screenshots in $artefacts)"
