#!/usr/bin/env bash
# Runs zumbrel-render end to end: the default groove to a WAV file whose header soxi reads back, a
# saved state, and bad arguments, each of which must fail with exactly one line on stderr.
# usage: render-cli.sh PATH/TO/zumbrel-render WORK_FOLDER
set -u

render=$1
work=$2
if ! command -v soxi >/dev/null; then
    echo "soxi (package sox) is not installed" >&2
    exit 77
fi
rm -rf "$work" && mkdir -p "$work" || exit 1
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect_equal() { # what expected actual
    [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# A state block as a host stores it: magic number, text length, the XML text and a zero byte.
state_block() { # file xml
    local length=$(( ${#2} + 1 ))
    {
        printf 'VC2!'
        printf "\\x$(printf %02x $((length & 255)))\\x$(printf %02x $(((length >> 8) & 255)))\\x00\\x00"
        printf '%s\0' "$2"
    } >"$1"
}

# The default groove: four bars at 124 BPM and 48 kHz.
"$render" --out "$work/groove.wav" >"$work/stdout" 2>"$work/stderr"
expect_equal "default render exit code" 0 $?
expect_equal "default render stdout lines" 1 "$(wc -l <"$work/stdout")"
expect_equal "default render stderr" "" "$(cat "$work/stderr")"
expect_equal "frames" 371612 "$(soxi -s "$work/groove.wav")"
expect_equal "channels" 2 "$(soxi -c "$work/groove.wav")"
expect_equal "bits" 24 "$(soxi -b "$work/groove.wav")"
expect_equal "rate" 48000 "$(soxi -r "$work/groove.wav")"
grep -q 'wrote 371612 frames .* dBFS, .*x real time' "$work/stdout" || fail "summary line: $(cat "$work/stdout")"
ls "$work" | grep -q temp && fail "temporary file left behind"

# A saved state with its own tempo and length, one sound alone, another rate; replaces the file.
state_block "$work/state.bin" '<?xml version="1.0" encoding="UTF-8"?>
<ZUMBREL exportBars="2"><PARAM id="tempo" value="120.0"/></ZUMBREL>'
"$render" --state "$work/state.bin" --sound sd --rate 44100 --out "$work/groove.wav" >/dev/null 2>"$work/stderr"
expect_equal "state render exit code" 0 $?
expect_equal "state render frames" 176400 "$(soxi -s "$work/groove.wav")"
"$render" --state "$work/state.bin" --bars 1 --tempo 150 --out "$work/groove.wav" >/dev/null 2>&1
expect_equal "options over the state" 76800 "$(soxi -s "$work/groove.wav")"

# MIDI files of the default groove, named as the plug-in's MIDI export names them.
"$render" --midi "$work/midi/groove" >"$work/stdout" 2>"$work/stderr"
expect_equal "midi exit code" 0 $?
expect_equal "midi stderr" "" "$(cat "$work/stderr")"
[ -f "$work/midi/groove/00 Full Kit.mid" ] || fail "no kit MIDI file"
[ -f "$work/midi/groove/01 BD bass drum.mid" ] || fail "no kick MIDI file"
expect_equal "midi summary" "wrote $(ls "$work/midi/groove" | wc -l) MIDI files to $work/midi/groove" "$(cat "$work/stdout")"
ls "$work/midi/groove" | grep -qv '\.mid$' && fail "something other than MIDI files in the MIDI folder"
if command -v midicsv >/dev/null; then
    expect_equal "kit track name" '1, 0, Title_t, "Zumbrel Kit"' "$(midicsv "$work/midi/groove/00 Full Kit.mid" | grep Title_t)"
fi

# A sample kit and a kit file change the sound that is rendered.
mkdir -p "$work/kit" "$work/not-a-kit"
sox -n -r 44100 -c 1 "$work/kit/Kick.wav" synth 0.3 sine 180 fade 0 0.3 0.25
sox -n -r 44100 -c 1 "$work/not-a-kit/zzz.wav" synth 0.1 sine 300
"$render" --sound bd --out "$work/synth-kick.wav" >/dev/null 2>&1
"$render" --sound bd --kit "$work/kit" --out "$work/kit-kick.wav" >"$work/stdout" 2>"$work/stderr"
expect_equal "kit folder exit code" 0 $?
expect_equal "kit folder stderr" "" "$(cat "$work/stderr")"
cmp -s "$work/synth-kick.wav" "$work/kit-kick.wav" && fail "the sample kit did not change the kick"
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<ZUMBRELKIT version="1" name="Low"><PARAM id="bd_tune" value="-12"/></ZUMBRELKIT>' >"$work/low.zbkit"
"$render" --sound bd --kit "$work/low.zbkit" --out "$work/preset-kick.wav" >/dev/null 2>"$work/stderr"
expect_equal "kit file exit code" 0 $?
cmp -s "$work/synth-kick.wav" "$work/preset-kick.wav" && fail "the kit file did not change the kick"
rm -f "$work/synth-kick.wav" "$work/kit-kick.wav" "$work/preset-kick.wav"

# Usage.
"$render" --help >"$work/stdout" 2>&1
expect_equal "help exit code" 0 $?
grep -q '^usage: zumbrel-render' "$work/stdout" || fail "help text"

# Mistakes: non-zero exit, exactly one line on stderr, no file written.
printf 'just text\n' >"$work/foreign.txt"
state_block "$work/foreign.bin" '<OTHERPLUGIN tempo="120"/>'
mkdir -p "$work/folder.wav"
bad_cases=(
    "--bogus|--out $work/bad.wav --bogus"
    "missing value|--out"
    "no output|--bars 4"
    "bars 3|--bars 3 --out $work/bad.wav"
    "bars text|--bars four --out $work/bad.wav"
    "tempo high|--tempo 250 --out $work/bad.wav"
    "tempo text|--tempo fast --out $work/bad.wav"
    "rate zero|--rate 0 --out $work/bad.wav"
    "sound 11|--sound 11 --out $work/bad.wav"
    "sound name|--sound cowbell --out $work/bad.wav"
    "missing state|--state $work/none.bin --out $work/bad.wav"
    "text state|--state $work/foreign.txt --out $work/bad.wav"
    "foreign state|--state $work/foreign.bin --out $work/bad.wav"
    "folder as output|--out $work/folder.wav"
    "missing folder|--out $work/no/such/folder/bad.wav"
    "midi into a file|--midi $work/foreign.txt --out $work/bad.wav"
    "midi under a file|--midi $work/foreign.txt/midi"
    "midi without folder|--midi="
    "missing kit|--kit $work/no-such-kit --out $work/bad.wav"
    "kit naming no sound|--kit $work/not-a-kit --out $work/bad.wav"
    "kit file of text|--kit $work/foreign.txt --out $work/bad.wav"
    "kit without value|--out $work/bad.wav --kit"
)
for entry in "${bad_cases[@]}"; do
    name=${entry%%|*}
    read -r -a arguments <<<"${entry#*|}"
    "$render" "${arguments[@]}" >"$work/stdout" 2>"$work/stderr"
    code=$?
    [ $code -ne 0 ] && [ $code -lt 128 ] || fail "$name: exit code $code"
    expect_equal "$name: stderr lines" 1 "$(wc -l <"$work/stderr")"
    [ -e "$work/bad.wav" ] && fail "$name: wrote a file"
done

[ $failures -eq 0 ] && echo "all zumbrel-render checks passed"
[ $failures -eq 0 ]
