# Shared by the scripts that drive the standalone application on an X display (sourced, not run).
# Needs: $app, $home (the HOME the application runs with) and a fail function.

# Starts the application and waits for its window and its first paint; sets $pid and $window.
# Events sent the moment the window maps can be lost while the window settles.
start_app_window() {
  HOME="$home" "$app" > "$home/app.log" 2>&1 &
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

# A point of the panel's 1400 x 974 design on the screen, as "x y".
design_point() {
  awk -v dx="$1" -v dy="$2" -v x="$editor_x" -v y="$editor_y" -v w="$editor_w" \
    'BEGIN { s = w / 1400; printf "%d %d", x + dx * s, y + dy * s }'
}

# "r g b" of one pixel of a screenshot file.
screenshot_pixel() {
  /usr/bin/convert "$1" -format \
    "%[fx:int(255*p{$2,$3}.r+0.5)] %[fx:int(255*p{$2,$3}.g+0.5)] %[fx:int(255*p{$2,$3}.b+0.5)]" info:
}
