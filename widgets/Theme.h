#pragma once

// The machine's look: colours, the display typeface and the drawing helpers that every panel
// and widget paints with. Everything is vector drawing at paint time except three pictures
// (the brushed texture and the logo cut-outs), which are made once and kept.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace theme
{
// Palette.
namespace colours
{
inline const juce::Colour ink { 0xff111113 };           // text on light surfaces, menus, titles
inline const juce::Colour paper { 0xfff6f5f1 };         // text on dark surfaces, knob pointer
inline const juce::Colour accent { 0xffffd21a };        // highlights, accent keys, value arcs on dark
inline const juce::Colour keyIdle { 0xfff1f0ec };
inline const juce::Colour keyHover { 0xfffcfbf9 };
inline const juce::Colour keyOn { 0xff1e1e21 };
inline const juce::Colour keyDisabledMix { 0xffcfcec9 };
inline const juce::Colour keyDisabledText { 0xff8a8a8f };
inline const juce::Colour alertBackground { 0xfffbfaf8 }; // also an unticked box on light
inline const juce::Colour boxOnDark { 0xff2a2a2e };     // an unticked box on dark
inline const juce::Colour menuBorder { 0xff222226 };
inline const juce::Colour trackOnDark { 0xff3a3a3f };
inline const juce::Colour trackOnLight { 0xffd8d7d2 };
inline const juce::Colour badgeBlue { 0xff4a86d8 };
} // namespace colours

// Red, orange, yellow and cream key caps, in this order.
inline const std::array<juce::Colour, 4> keyColours { juce::Colour (0xffd8462c), juce::Colour (0xffee8a2c),
                                                      juce::Colour (0xfff2c53c), juce::Colour (0xffece4cd) };

// The product's name as the wordmark spells it; a '*' would be drawn as the maker's round badge.
// None of the name's letters is a round one, so a badge in place of any of them misreads the
// name (in place of the U it reads "ZOMBREL"): the name is spelt out in full.
inline constexpr const char* wordmarkText = "ZUMBREL";

// The embedded display typeface at the given height. All fonts share one typeface object.
juce::Font font (float height);

// The decoded logo, 512 x 512, dark ink on white.
juce::Image logo();

// A new image the size of the logo: the white ground transparent, the black ink in `colour`,
// coloured parts of the logo kept as they are.
juce::Image logoCutOut (juce::Colour colour);

// The 512 x 256 brushed-metal grain (made once, shared), and a freshly computed copy of it.
juce::Image brushedTexture();
juce::Image makeBrushedTexture();

// Chrome letters with the round badge; x is the left edge, y the cap top. Returns the x where the
// wordmark ends, so that panels can set text after it.
float drawWordmark (juce::Graphics& g, float x, float y, float capHeight, bool light);

// The width drawWordmark takes at this cap height.
float wordmarkWidth (float capHeight);

// A brushed-metal plate with its soft shadow, bevel and outline, and four screws when
// screwRadius is above 0.
void drawPlate (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, bool dark, float screwRadius,
                float screwInset);

// The slot angle of a plate's screw at this centre: looks random, never changes between repaints.
float screwSlotAngle (juce::Point<float> centre);

// A section title in the plate's top-left corner, underlined by a short bar. Nothing when empty.
void drawPanelTitle (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title);

// Fills `shape` with brushed metal shaded over `r`.
void fillBrushedMetal (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> r, bool dark);

// One cross-head screw; angle is the slot's rotation in radians.
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float angle, bool dark);

// A recessed black display window: the ground of read-outs, meters and lists.
void drawDisplay (juce::Graphics& g, juce::Rectangle<float> r);

// One hard plastic key cap. A pressed key sits lower; a disabled one is washed towards grey.
void drawKey (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, juce::Colour colour, bool pressed,
              bool enabled);
} // namespace theme
