#!/usr/bin/env bash
# The kit browser of the standalone application under real X events, with two sample kits and a
# preset of the user's in a fresh home folder, looked at in screenshots:
#  - BROWSE opens the browser over the pattern area;
#  - typing searches the list;
#  - a click on a row loads that sample kit at once (the preset bar shows it);
#  - Escape closes the browser and gives the pattern area back.
# Usage: standalone-browser.sh APP ARTEFACT_DIR
set -euo pipefail

if [ -z "${ZUMBREL_BROWSER_DISPLAY:-}" ]; then
  export ZUMBREL_BROWSER_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$@"
fi

app="$1"
artefacts="$2"
mkdir -p "$artefacts"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
convert=/usr/bin/convert
compare=/usr/bin/compare

fail() { echo "FAIL: $*" >&2; exit 1; }
miss() { echo "FAIL: $*" | tee -a "$home/failures" >&2; }

# shellcheck source=app-window.sh
. "$(dirname "$0")/app-window.sh"

keep_app_out_of_testers_files

# The user's library.
user="$home/Music/Zumbrel"
make_kit() {   # make_kit NAME PACK
  local kit="$user/Kits/$1"
  mkdir -p "$kit"
  sox -V1 -n -r 44100 -c 1 -b 16 "$kit/BD.wav" synth 0.3 sine 55 fade 0 0.3 0.28
  sox -V1 -n -r 44100 -c 1 -b 16 "$kit/Snare.wav" synth 0.2 noise fade 0 0.2 0.19
  sox -V1 -n -r 44100 -c 1 -b 16 "$kit/Closed Hat.wav" synth 0.05 noise highpass 6000
  printf '<ZUMBRELKIT pack="%s"/>\n' "$2" > "$kit/kit.zbkit"
}
make_kit "Dusty Tape" "TAPE"
make_kit "Bright Room" "ROOMS"
mkdir -p "$user/Presets" "$home/.config/Quaverline/Zumbrel"
printf '<ZUMBRELKIT version="1"><PARAM id="bd_tune" value="3"/></ZUMBRELKIT>\n' > "$user/Presets/Loud Kit.zbkit"
hand_home_to_app

# A panel area (x y w h of the 1400 x 974 design) on the screen.
area() {
  local x0 y0 x1 y1
  read -r x0 y0 <<< "$(at "$1" "$2")"
  read -r x1 y1 <<< "$(at $(($1 + $3)) $(($2 + $4)))"
  echo "$x0 $y0 $((x1 - x0)) $((y1 - y0))"
}

start_app_window
measure
# The pattern area the browser covers, the browser's list, and the preset bar's name.
read -r bx by bw bh <<< "$(area 12 70 1376 638)"
read -r lx ly lw lh <<< "$(area 266 134 754 508)"
read -r nx ny nw nh <<< "$(area 540 19 124 34)"
shot browser-before

read -r x y <<< "$(at 731 36)"   # BROWSE in the standalone's header
xdotool mousemove --sync "$x" "$y" click 1
sleep 0.8
shot browser-open
covered="$(differing "$bx" "$by" "$bw" "$bh" browser-before browser-open)"
[ "$covered" -gt $((bw * bh / 2)) ] || miss "BROWSE did not open the browser over the pattern area ($covered pixels changed)"

xdotool type --delay 60 "dusty"
sleep 0.6
shot browser-search
searched="$(differing "$lx" "$ly" "$lw" "$lh" browser-open browser-search)"
[ "$searched" -gt 500 ] || miss "typing did not change the list ($searched pixels)"

read -r x y <<< "$(at 420 173)"   # the second row of the list: the sample kit
xdotool mousemove --sync "$x" "$y" click 1
sleep 0.8
shot browser-loaded
renamed="$(differing "$nx" "$ny" "$nw" "$nh" browser-search browser-loaded)"
[ "$renamed" -gt 100 ] || miss "a click on the row did not load the kit: the preset bar's name stayed ($renamed pixels)"

xdotool key Escape
sleep 0.8
shot browser-closed
left="$(differing "$bx" "$by" "$bw" "$bh" browser-before browser-closed)"
[ "$left" -lt $((bw * bh / 10)) ] || miss "Escape left the browser on the panel ($left pixels differ from before it opened)"

kill -0 "$pid" 2>/dev/null || { cat "$home/app.log"; fail "the application ended while browsing"; }
quit_app_window
[ ! -s "$home/failures" ] || { echo "$(wc -l < "$home/failures") check(s) failed" >&2; exit 1; }
echo "standalone browser: BROWSE opened it, typing searched, a click loaded a kit, Escape closed it (screenshots in $artefacts)"
