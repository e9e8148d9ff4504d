/*
 * Builds the fixed table of groove feels the generator draws from, once, on the first call to
 * feels(). Each Feel pairs a name with swing bounds, a draw weight, a velocity scale for every
 * lane but the kick, a kick-pickup switch, a per-lane chance to play and per-lane lists of
 * sixteen-step strings. A feel's position in the vector is its index: a pattern's feel,
 * GeneratorSettings::feel and the byFeel fill table all refer to feels by that position. Entries
 * must therefore keep their order, and new ones belong at the end.
 */
#include "groove/FeelLibrary.h"

namespace zb
{
namespace
{
// The variant pointers refer to string literals, which have static storage, so they stay valid for
// as long as the library exists.
Feel makeFeel (const char* name, float swingMin, float swingMax, float weight, float level, bool kickPickups,
               std::array<float, numSounds> plays, std::array<std::vector<const char*>, numSounds> variants)
{
    Feel f;
    f.name = name;
    f.swingMin = swingMin;
    f.swingMax = swingMax;
    // Weights are relative. feelFor sums all nine (8.85 here) and draws against that sum, so
    // Classic House at 1.4 comes up about 16% of the time and Electro Break at 0.35 about 4%.
    f.weight = weight;
    // Multiplies the velocity of every lane but the kick after the random spread is added and
    // truncates the result. With 0.9, an 'x' (102) with no spread becomes 91.
    f.level = level;
    // When false, sprinkle never adds the pickup kicks on steps 15, 7 or 11 of a bar.
    f.kickPickups = kickPickups;
    // Below 0.999, generateLane rolls against min(plays × (1.1 × density + 0.45), 0.95); 0.55 at
    // density 0.55 gives about 0.58. A value of 1.0 means the lane always plays when it has
    // variants.
    f.plays = plays;
    // Moving hands over the eleven vectors without copying them; the pointers inside still refer
    // to the same literals.
    f.variants = std::move (variants);
    return f;
}

// Each string must have at least sixteen characters, since writeVariant reads character i mod 16.
// pickVariant indexes a lane's list from density: with four variants at density 0.55, (4 - 1) ×
// 0.55 = 1.65 rounds to 2; a nudge of 0..2 and minus one then give indexes 1 to 3. A string listed
// twice is picked more often. MUTATE rerolls only lanes with at least two variants, so a
// single-variant lane such as CY keeps its notes.
std::vector<Feel> buildLibrary()
{
    // Lane order in every table: BD SD LT MT HT RS CP CH OH CY RD. A lane without variants never
    // plays in that feel, so its "plays" value is never read.
    return {
        // 0
        makeFeel ("Classic House", 54.0f, 57.5f, 1.4f, 1.0f, true,
                  { 1.0f, 0.3f, 0.2f, 0.2f, 0.15f, 0.55f, 1.0f, 1.0f, 0.9f, 0.12f, 0.12f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x...x..g", "x...x...x..gx...", "x...x..gx...x..g" },
                      /* SD */ { "....o.......o...", "....o.......o..g" },
                      /* LT */ { "..............x.", "..........x...x." },
                      /* MT */ { "...........x....", ".......x......x." },
                      /* HT */ { ".............x..", "......x........." },
                      /* RS */ { "...x.....x...x..", "...x..x....x..x.", "..x..x....x..x..", "...x..x..x.x..x." },
                      /* CP */ { "....X.......X...", "....X.......X...", "....X.......X..g", "....X.......Xg.." },
                      /* CH */ { "o...o...o...o...", "o..go..go..go..g", ".o.o.o.o.o.o.o.o", "go.ogo.ogo.ogo.o" },
                      /* OH */ { "..............x.", "......x.......x.", "..x...x...x...x.", "..X...X...X...X." },
                      /* CY */ { "x..............." },
                      /* RD */ { "..x...x...x...x.", "x.x.x.x.x.x.x.x." }
                  }}),
        // 1
        makeFeel ("Deep House", 56.0f, 61.0f, 1.3f, 0.9f, true,
                  { 1.0f, 0.0f, 0.3f, 0.25f, 0.2f, 0.75f, 1.0f, 1.0f, 0.85f, 0.0f, 0.45f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x...x...", "x...x...x...x..g", "x...x...x.g.x..." },
                      /* SD */ {  },
                      /* LT */ { "......x.......x.", "..........x....." },
                      /* MT */ { "..x.......x.....", "...........x...." },
                      /* HT */ { "...x............", ".......x......x." },
                      /* RS */ { "....x.......x...", "..x..x....x..x..", ".x.x..x...x..x..", "...x..x....x.x.." },
                      /* CP */ { "....x.......x...", "....x.......x...", "....x........x.." },
                      /* CH */ { "..g...g...g...g.", "g.og..o.g.og..o.", ".g.o.g.o.g.o.g.o", "gogogogogogogogo" },
                      /* OH */ { "......o.......o.", "..o...o.......o.", "..o...o...o...o." },
                      /* CY */ {  },
                      /* RD */ { "..x...x...x...x.", "o.g.o.g.o.g.o.g.", "x.o.x.o.x.o.x.o." }
                  }}),
        // 2
        makeFeel ("Garage Shuffle", 61.0f, 65.5f, 0.8f, 0.95f, false,
                  { 1.0f, 1.0f, 0.0f, 0.2f, 0.0f, 0.5f, 0.45f, 1.0f, 0.6f, 0.0f, 0.0f },
                  {{
                      /* BD */ { "x.........x.....", "x......x..x.....", "x.....x...x..x..", "x......x..x....g" },
                      /* SD */ { "....x.......x...", "....x.......x..g", "....x..g....x..." },
                      /* LT */ {  },
                      /* MT */ { "..............x.", "......x.......x." },
                      /* HT */ {  },
                      /* RS */ { "...x..x...x..x..", ".......x......x.", "...x...........x" },
                      /* CP */ { "....o.......o..." },
                      /* CH */ { "..X...X...X...X.", "g.X.goX.g.X.goX.", "goXogoXogoXogoXo" },
                      /* OH */ { "..............x.", "......x.......x." },
                      /* CY */ {  },
                      /* RD */ {  }
                  }}),
        // 3
        makeFeel ("Minimal", 53.0f, 57.0f, 1.3f, 0.94f, true,
                  { 1.0f, 0.0f, 0.4f, 0.4f, 0.3f, 0.85f, 1.0f, 1.0f, 0.8f, 0.0f, 0.2f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x...x...", "x...x...x...x..g", "x...x...x.g.x..." },
                      /* SD */ {  },
                      /* LT */ { "..........x.....", "......x.......x." },
                      /* MT */ { ".......x......x.", "...x.......x...." },
                      /* HT */ { "..x.......x.....", "....x........x.." },
                      /* RS */ { "...x..x.x....x..", ".x....x...x..x..", "...x...x...x...x", "..x..x..x..x..x.", "x..x..x..x..x..x" },
                      /* CP */ { "............x...", "....x.......x...", "....x........x..", "....x.......x..g" },
                      /* CH */ { "..o...o...o...o.", ".g.o.g.o.g.o.g.o", "gog.gog.gog.gog.", "gogogogogogogogo" },
                      /* OH */ { "......x.......x.", "..x.......x.....", "..x...x...x...x." },
                      /* CY */ {  },
                      /* RD */ { "..x...x...x...x." }
                  }}),
        // 4
        makeFeel ("Detroit Techno", 51.0f, 54.0f, 1.0f, 1.0f, true,
                  { 1.0f, 0.5f, 0.55f, 0.5f, 0.45f, 0.4f, 1.0f, 1.0f, 0.7f, 0.2f, 0.65f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x...x..g", "x..gx...x..gx..." },
                      /* SD */ { "....o.......o...", "....o..g....o.g.", "...g....g..g.g.." },
                      /* LT */ { "x.....x...x.....", "......x.....x..x" },
                      /* MT */ { "...x.......x....", "..x....x....x..." },
                      /* HT */ { "..x.......x.....", ".....x......x..." },
                      /* RS */ { "...x...x...x...x", "..x..x..x..x..x." },
                      /* CP */ { "....x.......x...", "....X.......X..." },
                      /* CH */ { "o.X.o.X.o.X.o.X.", "goXogoXogoXogoXo", "ooXoooXoooXoooXo" },
                      /* OH */ { "......x.......x.", "..x...x...x...x." },
                      /* CY */ { "x..............." },
                      /* RD */ { "o.x.o.x.o.x.o.x.", "x.o.x.o.x.o.x.o.", "xoxoxoxoxoxoxoxo" }
                  }}),
        // 5
        makeFeel ("Berlin Techno", 50.0f, 52.0f, 1.1f, 1.0f, true,
                  { 1.0f, 0.2f, 0.35f, 0.3f, 0.2f, 0.5f, 0.85f, 1.0f, 0.4f, 0.25f, 0.75f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x...x..g", "x...x...x...x.g.", "x..gx..gx..gx..g" },
                      /* SD */ { "..............g.", "...........g..g." },
                      /* LT */ { "...x.......x....", "x..x..x.....x..." },
                      /* MT */ { "......x.......x." },
                      /* HT */ { "..........x....." },
                      /* RS */ { "...x...x...x...x", "..x..x..x..x..x.", ".x..x..x..x..x.." },
                      /* CP */ { "............x...", "............x...", "....x.......x..." },
                      /* CH */ { "..x...x...x...x.", "..X...X...X...X.", "o.x.o.x.o.x.o.x.", "goxogoxogoxogoxo" },
                      /* OH */ { "...x...x...x...x", "..x...x...x...x." },
                      /* CY */ { "x..............." },
                      /* RD */ { "o.x.o.x.o.x.o.x.", "x.x.x.x.x.x.x.x.", "xoxoxoxoxoxoxoxo" }
                  }}),
        // 6
        makeFeel ("Acid Jack", 55.0f, 59.0f, 0.7f, 1.0f, true,
                  { 1.0f, 1.0f, 0.2f, 0.2f, 0.0f, 0.4f, 0.5f, 1.0f, 0.7f, 0.3f, 0.0f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x..gx...", "x.g.x...x.g.x..." },
                      /* SD */ { "....x.......x...", "....x..g.g..x..g", "..g.x..g..g.x.gg" },
                      /* LT */ { "..............x." },
                      /* MT */ { ".............x.." },
                      /* HT */ {  },
                      /* RS */ { "...x..x....x..x.", ".x..x..x..x..x.." },
                      /* CP */ { "....o.......o...", "....x.......x..." },
                      /* CH */ { "o.X.o.X.o.X.o.X.", "ooXoooXoooXoooXo", "xoxoxoxoxoxoxoxo" },
                      /* OH */ { "..............x.", "..x...x...x...x." },
                      /* CY */ { "x..............." },
                      /* RD */ {  }
                  }}),
        // 7
        makeFeel ("Afro House", 56.0f, 61.0f, 0.9f, 0.94f, true,
                  { 1.0f, 0.0f, 0.9f, 0.9f, 0.8f, 0.85f, 1.0f, 1.0f, 0.7f, 0.0f, 0.2f },
                  {{
                      /* BD */ { "x...x...x...x...", "x...x...x...x..g" },
                      /* SD */ {  },
                      /* LT */ { "......x.......x.", "x.....x.....x..x", "......x.....x..x" },
                      /* MT */ { "..x..x....x..x..", "...x..x...x..x..", "..x.x...x.x.x..." },
                      /* HT */ { "...x...x...x..xx", ".x...x...x.x..x.", "...x..xx...x..x." },
                      /* RS */ { "x..x..x...x.x...", "x..x...x..x.x...", "..x.x...x..x..x.", "...x..x...x..x.." },
                      /* CP */ { "............x...", "....x.......x...", "....x........x.." },
                      /* CH */ { "g.o.g.o.g.o.g.o.", "gogogogogogogogo", "goXogoXogoXogoXo" },
                      /* OH */ { "......o.......o.", "..o...o...o...o." },
                      /* CY */ {  },
                      /* RD */ { "..x...x...x...x." }
                  }}),
        // 8
        makeFeel ("Electro Break", 50.0f, 54.0f, 0.35f, 1.0f, false,
                  { 1.0f, 1.0f, 0.3f, 0.3f, 0.3f, 0.3f, 0.4f, 1.0f, 0.5f, 0.2f, 0.0f },
                  {{
                      /* BD */ { "x......x..x.....", "x.....x...x..x..", "x......x.x......", "x.x.......x....." },
                      /* SD */ { "....x.......x...", "....x.......x..g" },
                      /* LT */ { "............x..." },
                      /* MT */ { "..............x." },
                      /* HT */ { "...............x" },
                      /* RS */ { "...x......x....." },
                      /* CP */ { "....o.......o..." },
                      /* CH */ { "x.x.x.x.x.x.x.x.", "o.X.o.X.o.X.o.X.", "xoxoxoxoxoxoxoxo" },
                      /* OH */ { "..........x.....", "......x.......x." },
                      /* CY */ { "x..............." },
                      /* RD */ {  }
                  }}),
    };
}
} // namespace

// Returns a reference to one shared vector, and callers index it directly, so an index must pass
// isValidFeel first.
const std::vector<Feel>& feels()
{
    // A function-local static is built on the first call only, and C++ initialises it once even
    // when first calls run concurrently. Later calls return the same object.
    static const std::vector<Feel> library = buildLibrary();
    return library;
}

int feelCount()
{
    // The count comes from the vector, so adding a feel needs no other change in this file.
    return (int) feels().size();
}

bool isValidFeel (int feel) noexcept
{
    // Rejects -1, which GeneratorSettings uses for drawing a feel by weight, and any index past
    // the end. feelFor then falls back to the weighted draw, and mutate falls back to moving
    // notes.
    return feel >= 0 && feel < feelCount();
}
} // namespace zb
