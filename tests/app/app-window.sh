# Shared by the scripts that drive the standalone application on an X display (sourced, not run).
# Needs: $app, $home (the HOME the application runs with) and a fail function; the screenshot helpers
# also $artefacts and $convert / $compare.

# Starts the application and waits for its window and its first paint; sets $pid and $window.
# Events sent the moment the window maps can be lost while the window settles. $app_runner, when
# set, is the command that runs the application (as another user, say); it must exec it.
start_app_window() {
  # shellcheck disable=SC2086
  HOME="$home" ${app_runner:-} "$app" > "$home/app.log" 2>&1 &
  pid=$!
  window=""
  for _ in $(seq 1 100); do
    window="$(xdotool search --onlyvisible --name '^Zumbrel$' 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$home/app.log"; fail "the application ended before its window opened"; }
    sleep 0.2
  done
  [ -n "$window" ] || { kill -9 "$pid"; fail "no window named Zumbrel within 20 s"; }
  sleep 1.5
}

# Quits it with SIGINT (Ctrl+C in a terminal; there is no window manager here to deliver a close).
quit_app_window() {
  kill -INT "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    fail "the application did not quit within 10 s of SIGINT"
  fi
  wait "$pid" || fail "the application quit with status $?"
}

# The editor's place on the screen from the window's: a 4 px border and the title bar above.
# Sets editor_x, editor_y, editor_w, editor_h (and X, Y, WIDTH, HEIGHT of the window).
editor_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  editor_w=$((WIDTH - 8))
  editor_h=$(awk -v w="$editor_w" 'BEGIN { printf "%d", w * 974 / 1400 + 0.5 }')
  editor_x=$((X + 4))
  editor_y=$((Y + HEIGHT - 4 - editor_h))
}

# The same, checking that the window looks as expected.
measure() {
  editor_geometry
  local title=$((editor_y - Y - 4))
  [ "$title" -ge 16 ] && [ "$title" -le 48 ] || fail "unexpected window layout: ${WIDTH}x${HEIGHT}, title bar $title px"
}

# A point of the panel's 1400 x 974 design on the screen, as "x y".
at() {
  awk -v dx="$1" -v dy="$2" -v x="$editor_x" -v y="$editor_y" -v w="$editor_w" \
    'BEGIN { s = w / 1400; printf "%d %d", x + dx * s, y + dy * s }'
}

design_point() { at "$@"; }

shot() { import -window root "$artefacts/$1.png"; }

# How many pixels of a screen area differ between two screenshots.
differing() {
  local area="$3x$4+$1+$2"
  "$convert" "$artefacts/$5.png" -crop "$area" +repage "$home/a.png"
  "$convert" "$artefacts/$6.png" -crop "$area" +repage "$home/b.png"
  "$compare" -metric AE -fuzz 4% "$home/a.png" "$home/b.png" null: 2>&1 | cut -d' ' -f1 || true
}

# "r g b" of one pixel of a screenshot file.
screenshot_pixel() {
  /usr/bin/convert "$1" -format \
    "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}

# The program keeps its files in the real home of its user (from the user database) when it can
# write there, whatever HOME says. So that a test neither reads nor writes the files of whoever
# runs it, the application runs as a user whose real home cannot be made: "nobody" when we are
# root, else the root of a user namespace of our own (whose /root is not ours to write). Then its
# folders are the ones under $home. Call after the display is up (the X authority is copied).
keep_app_out_of_testers_files() {
  if [ "$(id -u)" = 0 ]; then
    app_runner="setpriv --reuid=nobody --regid=nogroup --clear-groups"
    cp "${XAUTHORITY:-$HOME/.Xauthority}" "$home/.Xauthority" 2>/dev/null || true
    export XAUTHORITY="$home/.Xauthority"
  elif unshare -r true 2>/dev/null; then
    app_runner="unshare -r"
  else
    fail "cannot keep the application out of the files of the user running the test"
  fi
  # And no update check against the real server from a test.
  mkdir -p "$home/.config/Quaverline/Zumbrel"
  [ -e "$home/.config/Quaverline/Zumbrel/Settings.xml" ] ||
    printf '<ZB_SETTINGS autoUpdateCheck="0"/>\n' > "$home/.config/Quaverline/Zumbrel/Settings.xml"
  hand_home_to_app
}

# Files the test put into $home belong to the user the application runs as.
hand_home_to_app() {
  [ "$(id -u)" != 0 ] || chown -R nobody:nogroup "$home"
}
