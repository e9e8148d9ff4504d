#pragma once

// Where everything sits on the front panel, in the panel's 1400 x 974 design space (the editor
// scales the panel as a whole). The faceplate painting and the children's bounds both read these,
// so a key and the plate printed round it can never drift apart.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>

namespace layout
{
using R = juce::Rectangle<int>;
using RF = juce::Rectangle<float>;

constexpr int width = 1400;
constexpr int height = 974;
constexpr int numSounds = 11;

// The header is laid out around the play button, which only the standalone application has.
constexpr int headerAnchor (bool standalone) { return standalone ? 332 : 374; }

inline R flip() { return { 456, 19, 56, 34 }; }
inline R presetBar (bool standalone) { return { 516, 19, headerAnchor (standalone) - 160, 34 }; }
inline R browse (bool standalone) { return { headerAnchor (standalone) + 364, 19, 70, 34 }; }
inline R lessons (bool standalone) { return { headerAnchor (standalone) + 440, 19, 76, 34 }; }
inline R play() { return { 856, 19, 34, 34 }; }
inline R tempo() { return { 898, 19, 104, 34 }; }
inline R undo() { return { 1010, 19, 34, 34 }; }
inline R redo() { return { 1048, 19, 34, 34 }; }
inline R exportLength() { return { 1098, 19, 88, 34 }; }
inline R kitChip() { return { 1194, 19, 84, 34 }; }
inline R exportButton() { return { 1286, 19, 98, 34 }; }

inline R footer() { return { 28, 940, 1344, 22 }; }
inline R backSide() { return { 12, 70, 1376, 638 }; } // back panel, turn overlay, kit browser
inline R lessonPanel() { return { 12, 70, 1376, 186 }; }

inline R voiceStrip (int sound)
{
    static constexpr std::array<int, numSounds> x { 19, 143, 268, 392, 516, 641, 765, 890, 1014, 1138, 1263 };
    static constexpr std::array<int, numSounds> w { 118, 119, 118, 118, 119, 118, 119, 118, 118, 119, 118 };
    return { x[(size_t) sound], 74, w[(size_t) sound], 176 };
}

constexpr int laneTop (int sound) { return 298 + 28 * sound; }
inline R laneName (int sound) { return { 30, laneTop (sound) + 1, 46, 22 }; }
inline R muteButton (int sound) { return { 80, laneTop (sound), 24, 24 }; }
inline R soloButton (int sound) { return { 106, laneTop (sound), 24, 24 }; }
inline R rollButton (int sound) { return { 132, laneTop (sound), 24, 24 }; }
inline R lockButton (int sound) { return { 158, laneTop (sound), 24, 24 }; }
inline R lengthControl (int sound) { return { 1196, laneTop (sound) + 1, 80, 22 }; }
inline R laneChip (int sound) { return { 1286, laneTop (sound) + 1, 84, 22 }; }

inline R stepGrid() { return { 196, 296, 988, 308 }; }
inline R patternBar() { return { 30, 618, 1154, 52 }; }
constexpr int patternBarGridX = 166; // the grid's left edge seen from the pattern bar
constexpr int patternBarGridWidth = 988;
inline R copyButton() { return { 1196, 630, 80, 26 }; }
inline R pasteButton() { return { 1286, 630, 84, 26 }; }
inline R chainBar() { return { 196, 676, 988, 22 }; }
inline R chainButton() { return { 30, 675, 72, 24 }; }
inline R writeButton() { return { 110, 675, 72, 24 }; }
inline R fillButton() { return { 1196, 675, 80, 24 }; }
inline R breakButton() { return { 1286, 675, 84, 24 }; }

// The sound section's nine knobs, in the order of their parameter suffixes.
constexpr int numSoundKnobs = 9;
inline R soundKnob (int index)
{
    static constexpr std::array<std::array<int, 2>, numSoundKnobs> at {
        { { 31, 746 }, { 101, 746 }, { 171, 746 }, { 241, 746 }, { 31, 840 }, { 101, 840 }, { 171, 840 }, { 311, 746 }, { 311, 840 } }
    };
    return { at[(size_t) index][0], at[(size_t) index][1], 64, 82 };
}
inline R lfoShape() { return { 240, 864, 66, 26 }; }
inline R synthButton() { return { 250, 718, 60, 20 }; }
inline R sampleButton() { return { 312, 718, 62, 20 }; }

// SWING, DYNAMICS, HUMAN VEL, HUMAN TIME.
inline R grooveKnob (int index)
{
    static constexpr std::array<std::array<int, 2>, 4> at { { { 418, 746 }, { 510, 746 }, { 418, 840 }, { 510, 840 } } };
    return { at[(size_t) index][0], at[(size_t) index][1], 72, 82 };
}

inline R oneBar() { return { 626, 748, 52, 28 }; }
inline R twoBars() { return { 680, 748, 52, 28 }; }
inline R poly() { return { 750, 748, 102, 28 }; }
// DENSITY ends where VARIATION begins (74 px wide it would reach 2 px under VARIATION's edge and
// take its clicks there); the knob itself is as large as at 74, its height decides.
inline R density() { return { 620, 786, 72, 86 }; }
inline R variation() { return { 692, 786, 74, 86 }; }
inline R generate() { return { 770, 788, 90, 84 }; }
inline R mutate() { return { 626, 888, 108, 28 }; }
inline R clear() { return { 750, 888, 108, 28 }; }

inline R outputKnob() { return { 1308, 746, 64, 92 }; }
inline R outputMeter() { return { 1308, 848, 64, 48 }; }
inline R outputsButton() { return { 1326, 900, 28, 20 }; }

// The five kit effects: DRIVE, CRUSH, ECHO, SPACE, PUMP. Each has a box 88 high with its switch
// in the top-left corner and its knobs centred on one row.
constexpr int numEffects = 5;
constexpr int effectBoxHeight = 88;
inline R effectBox (int effect)
{
    static constexpr std::array<std::array<int, 3>, numEffects> box {
        { { 888, 742, 108 }, { 1001, 742, 160 }, { 888, 836, 190 }, { 1084, 836, 190 }, { 1166, 742, 108 } }
    };
    return { box[(size_t) effect][0], box[(size_t) effect][1], box[(size_t) effect][2], effectBoxHeight };
}
inline R effectSwitch (int effect) { return { effectBox (effect).getX() + 6, effectBox (effect).getY() + 2, 80, 18 }; }
inline R effectKnob (int effect, int knobsInBox, int k)
{
    const auto b = effectBox (effect);
    return { b.getX() + (b.getWidth() - 52 * knobsInBox) / 2 + 52 * k, b.getY() + 20, 52, 68 };
}

// The step columns shared by the grid, its numbers on the plate and the chain bar.
constexpr int stepColumnX (int step) { return 30 * step + 4 * (step / 4); }

// The step card opened on a step: just below the step's row, or above it for the last three rows,
// never over the step itself (it may reach over the pattern bar below the lanes).
constexpr int stepCardWidth = 392;
constexpr int stepCardHeight = 176;
inline R stepCard (int lane, int step)
{
    const int x = std::clamp (stepColumnX (step) + 13, 16, 992);
    const int y = lane <= 7 ? 28 * lane + 329 : 28 * lane + 115;
    return { x, y, stepCardWidth, stepCardHeight };
}

// Where a file dropped counts for a lane row (28 px a row from the grid's top), names and drag
// chips included.
inline R laneRowsDropArea() { return { 16, 296, 1368, 308 }; }
constexpr int laneRowAt (int y) { return (y - 296) / 28; }

// Plates and bands of the faceplate.
inline RF headerPlate() { return { 13, 8, 434, 56 }; }
inline RF footerPlate() { return { 16, 938, 1368, 26 }; }
inline RF lanesPlate() { return { 16, 262, 1368, 350 }; }
inline RF soundPlate() { return { 16, 712, 372, 220 }; }
inline RF groovePlate() { return { 400, 712, 200, 220 }; }
inline RF generatePlate() { return { 612, 712, 254, 220 }; }
inline RF effectsPlate() { return { 878, 712, 406, 220 }; }
inline RF outputPlate() { return { 1296, 712, 88, 220 }; }
// Every plate, dark and light, on which controls may sit.
inline std::array<RF, 8> plates()
{
    return { headerPlate(), footerPlate(), lanesPlate(), soundPlate(), groovePlate(), generatePlate(), effectsPlate(),
             outputPlate() };
}
inline R soundTitleBand() { return { 16, 712, 372, 30 }; }
inline R statusBand() { return { 0, 0, 1400, 72 }; }
inline RF statusText() { return { 744, 56, 640, 14 }; }
} // namespace layout
