#!/usr/bin/env bash
# The standalone application driven with real X events on a display without a window manager or a
# compositor (Xvfb), looked at in screenshots:
#  - a pattern key's right-click menu comes in the machine's black look, and once closed leaves no
#    trace of itself on the panel;
#  - Space plays (the play key lights) and, with no audio device open, the status line says so;
#  - Ctrl+Z undoes a step and Ctrl+Shift+Z brings it back;
#  - the corner resizer cannot make the window larger than the screen, and a size kept on a larger
#    screen opens within a smaller one;
#  - the finished front: every strip shows its sound's name, the selected one in yellow; a click on
#    a strip selects its sound, Ctrl-click on a step opens the step card and Escape closes it, a
#    right-click on a strip's name opens the sound menu in the machine's black.
# Usage: standalone-gestures.sh APP ARTEFACT_DIR
set -euo pipefail

convert=/usr/bin/convert
compare=/usr/bin/compare

fail() { echo "FAIL: $*" >&2; exit 1; }

# A check that failed: noted, and the run goes on so that one run shows every fault.
miss() { echo "FAIL: $*" | tee -a "$home/failures" >&2; }

#==============================================================================
# Helpers for one phase, run on the display the phase was given.

# shellcheck source=app-window.sh
. "$(dirname "$0")/app-window.sh"

start_app() {
  start_app_window
  measure
}

quit_app() { quit_app_window; }

# "r g b" of one screen pixel in a screenshot.
pixel() {
  "$convert" "$artefacts/$1.png" -format \
    "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

near() {   # near R G B  r g b  tolerance
  local d=0 i
  local -a want=("$1" "$2" "$3") got=("$4" "$5" "$6")
  for i in 0 1 2; do
    local diff=$(( want[i] - got[i] )); diff=${diff#-}
    [ "$diff" -gt "$d" ] && d=$diff
  done
  [ "$d" -le "$7" ]
}

#==============================================================================
phase_gestures() {
  start_app
  shot gestures-before

  # The right-click menu of pattern key 1.
  read -r kx ky <<< "$(at 223 643)"
  xdotool mousemove --sync "$kx" "$ky" click 3
  sleep 0.8
  local menu
  menu="$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -n 1 || true)"
  [ -n "$menu" ] || fail "the pattern key's right-click opened no menu"
  eval "$(xdotool getwindowgeometry --shell "$menu" | sed 's/^/MENU_/')"
  shot gestures-menu
  for f in 30 50 70; do
    local py=$((MENU_Y + MENU_HEIGHT * f / 100))
    # shellcheck disable=SC2046
    near 17 17 19 $(pixel gestures-menu $((MENU_X + MENU_WIDTH - 4)) "$py") 12 \
      || miss "the menu's ground at $f % is $(pixel gestures-menu $((MENU_X + MENU_WIDTH - 4)) "$py"), not the machine's black"
  done
  local drawn
  drawn="$(differing "$MENU_X" "$MENU_Y" "$MENU_WIDTH" "$MENU_HEIGHT" gestures-before gestures-menu)"
  [ "$drawn" -gt $((MENU_WIDTH * MENU_HEIGHT / 2)) ] || miss "the menu was not on the screen ($drawn pixels changed)"

  xdotool key Escape
  sleep 0.8
  if xdotool search --onlyvisible --name '^menu$' > /dev/null 2>&1; then
    miss "Escape left the menu open"
  fi
  shot gestures-menu-closed
  local left
  left="$(differing "$MENU_X" "$MENU_Y" "$MENU_WIDTH" "$MENU_HEIGHT" gestures-before gestures-menu-closed)"
  [ "$left" -le 20 ] || miss "the closed menu left $left pixels of itself on the panel"

  # Space plays; with no audio device the status line says so.
  read -r hx hy <<< "$(at 700 40)"
  xdotool mousemove --sync "$hx" "$hy"
  xdotool key space
  sleep 0.6
  shot gestures-play
  read -r px py <<< "$(at 862 25)"
  local key
  key="$(pixel gestures-play "$px" "$py")"
  # shellcheck disable=SC2086
  near 255 210 26 $key 40 || miss "Space did not light the play key (it is $key)"
  read -r sx sy <<< "$(at 744 56)"
  local status_w status_h
  status_w=$(awk -v w="$editor_w" 'BEGIN { printf "%d", 640 * w / 1400 }')
  status_h=$(awk -v w="$editor_w" 'BEGIN { printf "%d", 14 * w / 1400 }')
  [ "$(differing "$sx" "$sy" "$status_w" "$status_h" gestures-before gestures-play)" -gt 40 ] \
    || miss "no status text after playing without an audio device"
  xdotool key space
  sleep 0.4

  # Ctrl+Z undoes a click on a step, Ctrl+Shift+Z redoes it.
  read -r gx gy <<< "$(at 239 310)"   # lane 1, step 2
  xdotool mousemove --sync "$gx" "$gy" click 1
  sleep 0.5
  shot gestures-step
  local before after
  before="$(pixel gestures-before "$gx" "$gy")"
  after="$(pixel gestures-step "$gx" "$gy")"
  [ "$before" != "$after" ] || miss "the click on a step changed nothing"
  xdotool key ctrl+z
  sleep 0.5
  shot gestures-undo
  # shellcheck disable=SC2046
  near $before $(pixel gestures-undo "$gx" "$gy") 6 || miss "Ctrl+Z did not undo the step"
  xdotool key ctrl+shift+z
  sleep 0.5
  shot gestures-redo
  # shellcheck disable=SC2046
  near $after $(pixel gestures-redo "$gx" "$gy") 6 || miss "Ctrl+Shift+Z did not redo the step"

  resize_to_screen_corner gestures-resized
  quit_app

  # The next start keeps the size, still within the screen.
  start_app
  within_screen "the next start"
  quit_app
}

# Drags the editor's corner resizer to the screen's far corner from a window at the top left.
resize_to_screen_corner() {
  xdotool windowmove "$window" 0 0
  sleep 0.5
  measure
  local cx=$((editor_x + editor_w - 5)) cy=$((editor_y + editor_h - 5))
  xdotool mousemove --sync "$cx" "$cy" mousedown 1
  xdotool mousemove --sync $(( (cx + screen_w) / 2 )) $(( (cy + screen_h) / 2 ))
  xdotool mousemove --sync $((screen_w - 1)) $((screen_h - 1))
  sleep 0.3
  xdotool mouseup 1
  sleep 0.8
  measure
  shot "$1"
  within_screen "after the corner was dragged to the screen's corner"
}

within_screen() {
  measure
  [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_w" ] && [ $((Y + HEIGHT)) -le "$screen_h" ] \
    || miss "$1 the window is ${WIDTH}x${HEIGHT} at $X,$Y on a ${screen_w}x${screen_h} screen"
}

phase_large_screen() {
  start_app
  resize_to_screen_corner large-screen
  [ "$editor_w" -ge 2090 ] || miss "on a large screen the editor only grew to $editor_w px"
  quit_app
}

phase_small_screen() {
  start_app
  shot small-screen
  within_screen "opened after a larger screen:"
  quit_app
}

#==============================================================================
# A rectangle of the panel's 1400 x 974 design on the screen, as an ImageMagick geometry.
area() {
  awk -v dx="$1" -v dy="$2" -v dw="$3" -v dh="$4" -v x="$editor_x" -v y="$editor_y" -v w="$editor_w" \
    'BEGIN { s = w / 1400; printf "%dx%d+%d+%d", dw * s, dh * s, x + dx * s, y + dy * s }'
}

# How many pixels of a design rectangle are near a colour in a screenshot.
count_near() {   # count_near SHOT X Y W H COLOUR
  "$convert" "$artefacts/$1.png" -crop "$(area "$2" "$3" "$4" "$5")" +repage -fuzz 18% \
    -fill black +opaque "$6" -fill white -opaque "$6" -format "%[fx:int(mean*w*h+0.5)]" info:
}

# The mean brightness (0..255) of a design rectangle in a screenshot.
brightness() {   # brightness SHOT X Y W H
  "$convert" "$artefacts/$1.png" -crop "$(area "$2" "$3" "$4" "$5")" +repage -colorspace Gray \
    -format "%[fx:int(255*mean+0.5)]" info:
}

yellow="#ffd21a"
strip_x=(19 143 268 392 516 641 765 890 1014 1138 1263)

# The head of strip i, where its name is written (the switch and the light left out).
head_yellow() { count_near "$1" $((strip_x[$2] + 30)) 78 60 16 "$yellow"; }

# The finished front: names on every strip, the selection, the step card and the sound menu.
phase_front() {
  start_app
  shot front

  for i in "${!strip_x[@]}"; do
    [ "$(brightness front $((strip_x[i] + 30)) 78 60 16)" -gt 12 ] || miss "strip $i shows no name"
  done
  [ "$(head_yellow front 0)" -gt 10 ] || miss "the selected bass drum's name is not yellow"
  [ "$(head_yellow front 1)" -eq 0 ] || miss "the snare's name is yellow before it was chosen"

  # The snare's strip selects the snare.
  read -r sx sy <<< "$(at 200 86)"
  xdotool mousemove --sync "$sx" "$sy" click 1
  sleep 0.6
  shot front-snare
  [ "$(head_yellow front-snare 1)" -gt 10 ] || miss "a click on the snare's strip did not select it"
  [ "$(head_yellow front-snare 0)" -eq 0 ] || miss "the bass drum stayed selected"

  # Ctrl-click on step 3 of the snare's lane opens its card below the row; Escape closes it.
  read -r gx gy <<< "$(at 269 338)"
  xdotool mousemove --sync "$gx" "$gy" keydown ctrl click 1 keyup ctrl
  sleep 0.6
  shot front-step-card
  local card_before card_open
  card_before="$(brightness front-snare 100 500 340 28)"
  card_open="$(brightness front-step-card 100 500 340 28)"
  [ "$card_open" -lt 50 ] && [ "$card_open" -ne "$card_before" ] \
    || miss "no step card over the grid after Ctrl-click (brightness $card_before, then $card_open)"
  [ "$(count_near front-step-card 90 365 150 20 "$yellow")" -gt 20 ] || miss "the step card has no yellow title"
  xdotool key Escape
  sleep 0.6
  shot front-step-card-closed
  [ "$(brightness front-step-card-closed 100 500 340 28)" -eq "$card_before" ] || miss "Escape left the step card open"

  # The sound menu on the snare's name.
  xdotool mousemove --sync "$sx" "$sy" click 3
  sleep 0.8
  local menu
  menu="$(xdotool search --onlyvisible --name '^menu$' 2>/dev/null | head -n 1 || true)"
  if [ -z "$menu" ]; then
    miss "a right-click on the snare's name opened no menu"
  else
    shot front-sound-menu
    eval "$(xdotool getwindowgeometry --shell "$menu" | sed 's/^/MENU_/')"
    local ground
    ground="$("$convert" "$artefacts/front-sound-menu.png" -crop "4x4+$((MENU_X + MENU_WIDTH - 8))+$((MENU_Y + MENU_HEIGHT / 2))" \
      +repage -colorspace Gray -format "%[fx:int(255*mean+0.5)]" info:)"
    [ "$ground" -lt 30 ] || miss "the sound menu's ground is not the machine's black ($ground)"
    xdotool key Escape
    sleep 0.5
  fi

  quit_app
}

#==============================================================================
if [ "${1:-}" = "--phase" ]; then
  phase="$2" app="$3" artefacts="$4" home="$5"
  read -r screen_w screen_h <<< "$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')"
  keep_app_out_of_testers_files
  "phase_$phase"
  exit 0
fi

app="$1"
artefacts="$2"
mkdir -p "$artefacts"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

run_phase() {   # run_phase SCREEN NAME
  xvfb-run -a -s "-screen 0 $1x24" "$0" --phase "$2" "$app" "$artefacts" "$home"
}

run_phase 1600x1200 gestures
run_phase 2600x1800 large_screen
run_phase 1600x1200 small_screen
run_phase 1600x1200 front
[ ! -s "$home/failures" ] || { echo "$(wc -l < "$home/failures") check(s) failed" >&2; exit 1; }
echo "standalone gestures: menu look and repaint, Space with the no-device status, Ctrl+Z / Ctrl+Shift+Z, the window held to the screen, and the front with its strips, step card and sound menu (screenshots in $artefacts)"
