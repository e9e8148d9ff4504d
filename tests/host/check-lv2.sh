#!/bin/sh
# Reads the built LV2 bundle with lilv's own tools, as an LV2 host would find it.
# Usage: check-lv2.sh <path to Zumbrel.lv2> <plug-in URI>
set -u

bundle="$1"
uri="$2"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Only the build's bundle is on the path, so nothing installed on the machine can answer for it.
LV2_PATH="$(cd "$(dirname "$bundle")" && pwd)"
export LV2_PATH

# JUCE names the plug-in in the manifest; a file:// URI there means the product name was used
# in place of the real URI.
if ! grep -qF "<$uri>" "$bundle/manifest.ttl"; then
  fail "manifest.ttl does not name <$uri>"
fi
if grep -q 'file://' "$bundle"/*.ttl; then
  fail "the bundle's Turtle files contain a file:// URI"
fi

if ! lv2ls | grep -qxF "$uri"; then
  fail "lv2ls does not list $uri; it lists:"
  lv2ls
fi

info="$(lv2info "$uri" 2>&1)" || fail "lv2info $uri failed"

# One summary line per port: its types and supported event types on a single line.
ports="$(printf '%s\n' "$info" | awk '
  /^\tPort [0-9]+:/ { if (port != "") print port; port = $2; next }
  /^\t[A-Za-z]/     { if (port != "") print port; port = ""; next }
  port != ""        { port = port " " $NF }
  END               { if (port != "") print port }')"

count() { printf '%s\n' "$ports" | grep -F "$1" | grep -cF "$2"; }

audio_out="$(count 'lv2core#AudioPort' 'lv2core#OutputPort')"
audio_in="$(count 'lv2core#AudioPort' 'lv2core#InputPort')"

# lv2info's text leaves out which events an atom port carries; its Turtle description (-p) has it.
# Every port there is one bracketed block.
turtle="$(mktemp)"
trap 'rm -f "$turtle"' EXIT
lv2info -p "$turtle" "$uri" >/dev/null 2>&1 || fail "lv2info -p $uri failed"
midi_ports() {
  awk -v dir="$1" 'BEGIN { RS = "[][]" }
    /atom#AtomPort/ && index($0, "lv2:" dir "Port") && /midi#MidiEvent/ { n++ }
    END { print n + 0 }' "$turtle"
}
midi_in="$(midi_ports Input)"
midi_out="$(midi_ports Output)"

[ "$audio_out" -eq 24 ] || fail "expected 24 audio outputs (twelve stereo pairs), found $audio_out"
[ "$audio_in" -eq 0 ] || fail "expected no audio input, found $audio_in"
[ "$midi_in" -ge 1 ] || fail "no atom input port that takes MIDI events"
[ "$midi_out" -ge 1 ] || fail "no atom output port that sends MIDI events"

# The outputs carry their buses' names, as the VST3's buses do.
for name in "Output L" "Output R" "Bass Drum L" "Snare R" "Ride R"; do
  printf '%s\n' "$info" | grep -qE "^[[:space:]]+Name:[[:space:]]+$name\$" || fail "no output named \"$name\""
done
if printf '%s\n' "$info" | grep -q "Audio Out"; then
  fail "outputs still named \"Audio Out N\""
fi

if [ "$failures" -ne 0 ]; then
  printf '%s\n' "$info"
  exit 1
fi
echo "OK: $uri with $audio_out audio outputs, MIDI in and out"
