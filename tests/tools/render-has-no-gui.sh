#!/bin/sh
# The command-line renderer is built from the GUI-less library alone: its symbols name no editor,
# widget, processor adapter or framework GUI class.
#   tests/tools/render-has-no-gui.sh build/tools/zumbrel-render
set -eu
binary=$1
found=$(nm -C "$binary" | grep -E 'ZumbrelEditor|MainPanel|StepGrid|PatternBar|ChainBar|LengthControl|LaneButton|MidiDragChip|TempoDisplay|Knob::|ZumbrelLookAndFeel|theme::|ZumbrelProcessor|juce::Component::|juce::Graphics::|juce::AudioProcessor::' || true)
if [ -n "$found" ]; then
  echo "$binary holds GUI or plug-in code:"
  echo "$found" | head -20
  exit 1
fi
echo "no editor, widget, processor or GUI symbols in $binary"
