/*
 * Holds the seven built-in lessons as data, built once by buildLessons the first time lessons() is
 * called. Small helpers make a default Step with a single setting changed, copy one Step onto
 * several step indices of a lane, and assemble a part whose step settings and parameters default
 * to empty. Any text that names the host or the key that opens a step's settings is put together
 * from wording, so it matches the platform the code runs on.
 */
#include "lessons/LessonContent.h"

#include "widgets/Wording.h"

namespace zb
{
namespace
{
// Each with... helper starts from a default Step and changes one field. The cast narrows to that
// field's type, so callers pass values that fit it.
Step withChance (int chance)
{
    Step s;
    s.chance = (std::uint8_t) chance;
    return s;
}

Step withNudge (int nudge)
{
    Step s;
    s.nudge = (std::int8_t) nudge;
    return s;
}

Step withTune (int tune)
{
    Step s;
    s.tune = (std::int8_t) tune;
    return s;
}

Step withCondition (int condition)
{
    Step s;
    s.condition = (std::uint8_t) condition;
    return s;
}

// The same settings on several steps of one lane.
std::vector<LessonStepSetting> onSteps (int sound, std::initializer_list<int> steps, Step settings)
{
    // Gives one entry per listed step, in the listed order. A step listed twice gives two entries,
    // and an empty list gives none.
    std::vector<LessonStepSetting> result;
    for (const int step : steps)
        result.push_back ({ sound, step, settings });
    return result;
}

LessonStep part (const char* title, const juce::String& text, int focus, std::vector<LessonLane> lanes,
                 std::vector<LessonStepSetting> stepSettings = {}, std::vector<LessonSetting> settings = {})
{
    // The title converts from a C string, and the vectors are moved into the part, not copied.
    return { title, text, focus, std::move (lanes), std::move (stepSettings), std::move (settings) };
}

// The host and the key that opens a step's settings, as this platform names them.
juce::String inTheHost() { return juce::String ("in ") + wording::host; }
// The command key's name comes from wording, with "-click" added to it.
juce::String stepClick() { return wording::commandKey() + "-click"; }

std::vector<Lesson> buildLessons()
{
    // Lessons are pushed in panel order. Each lesson's feel number is a generator feel index, so
    // those numbers do not follow the list order.
    std::vector<Lesson> list;

    // The lesson-level swing of 50 % and pump off are applied whenever any part shows. Only the
    // last part raises swing to 58 % through its own settings. Every lane text here is 16
    // characters, so each lane is 16 steps long.
    list.push_back ({ "CHICAGO JACK", "CHICAGO, 1986  /  122 BPM  /  SWING 58 %", "Warehouse 909", 0, 122.0f,
                      { { "swing", 50.0f }, { "fx_pump_on", 0.0f } },
                      {
                          part ("THE FOUR ON THE FLOOR",
                                "Every house groove starts here: the kick on every beat, 1 - 2 - 3 - 4. It's the heartbeat a "
                                "whole dancefloor moves to. Press play " + inTheHost() + " and just listen for a bar.",
                                BD, { { BD, "x...x...x...x..." } }),
                          part ("THE BACKBEAT",
                                "The clap lands on beats 2 and 4. Kick and clap now take turns: boom - clap - boom - clap. "
                                "That alone is already a groove.",
                                CP, { { CP, "....x.......x..." } }),
                          part ("THE OFF-BEAT HAT",
                                "The open hat sits right between the kicks, on the 'and'. It lifts you up between every step: "
                                "that's the bounce of house.",
                                OH, { { OH, "..x...x...x...x." } }),
                          part ("THE 16THS",
                                "Closed hats fill the gaps. On a 909 a closed hat cuts the open one short, so every open hat "
                                "goes 'tss-k': the sound of Chicago.",
                                CH, { { CH, ".g.x.g.x.g.x.g.x" } }),
                          part ("THE JACK",
                                "A rimshot off the grid, and SWING up to 58 %: every second 1/16 now comes a little late. "
                                "That's the shuffle that makes you jack. Turn SWING back to 50 % and hear it go stiff.",
                                RS, { { RS, "......x..x....x." } }, {}, { { "swing", 58.0f } }),
                      } });

    // In the hats part, the even steps 0 to 14 are exactly the 'g' ghosts of the lane text, so
    // only the quiet hats get the 70 % chance. Steps 3, 9 and 14 are the three 'x' rimshots. The
    // pump part writes no lane and has focus -1, so it only switches fx_pump_on.
    list.push_back ({ "DEEP HOUSE", "NEW JERSEY, 1992  /  120 BPM  /  SWING 60 %", "Deep Velvet", 1, 120.0f,
                      { { "swing", 60.0f }, { "fx_pump_on", 0.0f } },
                      {
                          part ("SOFT AND ROUND",
                                "The kick on every beat again, but rounder and softer than in Chicago. Deep house is about "
                                "warmth, not punch.",
                                BD, { { BD, "x...x...x...x..." } }),
                          part ("ROOM AROUND THE CLAP",
                                "Claps on 2 and 4, with SPACE around them. In deep house the clap is the voice of the groove, "
                                "so it gets a room of its own.",
                                CP, { { CP, "....x.......x..." } }),
                          part ("HATS THAT BREATHE",
                                "16th hats with plenty of swing (60 %). The quiet in-between hats only play 70 % of the time: "
                                + stepClick() + " one to see its CHANCE. No two bars are quite the same.",
                                CH, { { CH, "gxgxgxgxgxgxgxgx" } }, onSteps (CH, { 0, 2, 4, 6, 8, 10, 12, 14 }, withChance (70))),
                          part ("THE LIFT",
                                "The open hat on the off-beat: the lift between the kicks, as in every kind of house.",
                                OH, { { OH, "..x...x...x...x." } }),
                          part ("THE WANDERING RIM",
                                "Three rimshots, each with a 60 % chance: sometimes one, sometimes all three. It sounds like a "
                                "drummer playing around.",
                                RS, { { RS, "...x.....x....x." } }, onSteps (RS, { 3, 9, 14 }, withChance (60))),
                          part ("THE PUMP",
                                "Now the breathing: PUMP (in EFFECTS) pulls the kit down on every kick and lets it swell back. "
                                "It's the sidechain sound of deep house. Switch it off and on to hear the difference.",
                                -1, {}, {}, { { "fx_pump_on", 1.0f } }),
                      } });

    // This lesson sets only swing, so the pump switch keeps whatever value it already had. In the
    // ghost part, every '.' leaves its step alone, so the snares already on steps 4 and 12
    // survive, and only step 15 gets the ghost and its nudge of 25.
    list.push_back ({ "UK GARAGE 2-STEP", "LONDON, 1998  /  132 BPM  /  SWING 64 %", "Dusty Garage", 2, 132.0f,
                      { { "swing", 64.0f } },
                      {
                          part ("THE SKIPPING KICK",
                                "Garage drops the four on the floor: the kick hits the 1 and the 'and' of 3, then rests. It "
                                "limps on purpose. That's the '2-step'.",
                                BD, { { BD, "x.........x....." } }),
                          part ("THE ANCHOR",
                                "The snare on 2 and 4 holds it all together. Without a kick on every beat, the snare is what "
                                "the dancers lock onto.",
                                SD, { { SD, "....x.......x..." } }),
                          part ("THE SHUFFLE",
                                "Hats with heavy swing (64 %): the quiet ones drag far behind the beat. Garage shuffles harder "
                                "than any house.",
                                CH, { { CH, "x.xgx.xgx.xgx.xg" } }),
                          part ("THE LAZY GHOST",
                                "A ghost snare just before the 1, NUDGED a little late (" + stepClick()
                                    + " it). It leans back like a real drummer and pulls you into the next bar.",
                                SD, { { SD, "...............g" } }, { { SD, 15, withNudge (25) } }),
                          part ("CALL AND RESPONSE",
                                "Rimshots fill the holes the kick leaves: kick, rim, kick, rim. Garage is a conversation "
                                "between the two.",
                                RS, { { RS, "...x..x......x.." } }),
                      } });

    // The tune settings land on hits 3, 6, 10 and 13 of the tom lane; hit 0 keeps the default
    // tune. Each setting replaces the whole step, so those steps otherwise hold default values.
    // The crash's condition is set on its single hit, step 0.
    list.push_back ({ "DETROIT TECHNO", "DETROIT, 1988  /  128 BPM  /  SWING 54 %", "Detroit Chrome", 4, 128.0f,
                      { { "swing", 54.0f } },
                      {
                          part ("THE MOTOR",
                                "Techno keeps the four on the floor, but faster and harder: the kick is a machine now, not a "
                                "heartbeat.",
                                BD, { { BD, "x...x...x...x..." } }),
                          part ("STILL A HOUSE CLAP",
                                "Claps on 2 and 4. Detroit grew out of Chicago house, and you can still hear it.",
                                CP, { { CP, "....x.......x..." } }),
                          part ("THE RIDE",
                                "Instead of an open hat, a ride on the off-beats: brighter, more metallic, more machine.",
                                RD, { { RD, "..x...x...x...x." } }),
                          part ("THE TOM RIFF",
                                "One tom, a different TUNE on every hit (" + stepClick()
                                    + " a step to see its own TUNE): the drum machine plays a melody. Very Detroit.",
                                MT, { { MT, "x..x..x...x..x.." } },
                                { { MT, 3, withTune (3) }, { MT, 6, withTune (7) }, { MT, 10, withTune (5) }, { MT, 13, withTune (10) } }),
                          part ("THE PHRASE MARK",
                                "A crash on the 1, but only every 4th bar: its CONDITION is 1:4. It marks the phrase and never "
                                "gets old. Count along: 1, 2, 3, 4, crash.",
                                CY, { { CY, "x..............." } }, { { CY, 0, withCondition (oneOfFour) } }),
                      } });

    // 'X' makes these kicks 127 rather than 100. The BREAK part has focus BD but no lanes and no
    // settings, so showing it only changes the text and the selected sound.
    list.push_back ({ "BERLIN TECHNO", "BERLIN, 1995  /  134 BPM  /  STRAIGHT (51 %)", "Berlin Concrete", 5, 134.0f,
                      { { "swing", 51.0f } },
                      {
                          part ("THE HAMMER",
                                "Berlin techno: a hard kick on every beat and almost no swing. It doesn't bounce, it marches.",
                                BD, { { BD, "X...X...X...X..." } }),
                          part ("THE RUMBLE",
                                "A low tom, quiet, on every off-beat: the kick's shadow. In a big room it becomes a rolling "
                                "rumble under the kick.",
                                LT, { { LT, "..g...g...g...g." } }),
                          part ("THE TICKING CLOCK",
                                "Closed hats on every 1/16, dead straight. The loud-quiet accents give the ticking a pulse.",
                                CH, { { CH, "xgxgxgxgxgxgxgxg" } }),
                          part ("THE HISS",
                                "Open hats on the off-beats, cut short by the closed ones: the hiss that rides on top.",
                                OH, { { OH, "..x...x...x...x." } }),
                          part ("ONE CLAP",
                                "Just one clap, on beat 4. The space around it makes it hit harder than two would.",
                                CP, { { CP, "............x..." } }),
                          part ("THE BREAK",
                                "Hold BREAK (right of the chain boxes): the kick drops out and the room opens up. Let go and it "
                                "slams back in on the next 1. That's how you build tension before a drop.",
                                BD, {}),
                      } });

    // The rim text is 5 characters and the tom text 7, and those lengths become the lanes'
    // lengths. The figure of 560 in the text is the least common multiple of 5, 7 and 16, which is
    // 35 sixteen-step bars.
    list.push_back ({ "MINIMAL", "COLOGNE, 2004  /  125 BPM  /  SWING 55 %", "Minimal Glass", 3, 125.0f,
                      { { "swing", 55.0f } },
                      {
                          part ("LESS IS EVERYTHING",
                                "Minimal starts with the same kick, then leaves almost everything out. Every sound you add has "
                                "to earn its place.",
                                BD, { { BD, "x...x...x...x..." } }),
                          part ("A DRY CLAP", "A short clap on 2 and 4, with a little ECHO behind it.",
                                CP, { { CP, "....x.......x..." } }),
                          part ("ONE TICK", "One short hat between the kicks. That's all the hats you get.",
                                CH, { { CH, "..x...x...x...x." } }),
                          part ("THE 5-STEP RIM",
                                "The rim's lane is only 5 steps long (STEPS: 5). It comes round every 5 steps instead of 16, "
                                "so every bar it lands somewhere else against the kick. That's a polyrhythm.",
                                RS, { { RS, "x.x.." } }),
                          part ("5 AGAINST 7 AGAINST 16",
                                "A 7-step perc on the high tom. Kick, rim and perc only line up again after 560 steps: 35 "
                                "bars. The groove keeps changing, and nothing is random.",
                                HT, { { HT, "x..x..." } }),
                      } });

    // The low conga's hits (2, 6, 11, 14) miss every kick (0, 4, 8, 12). The talking-drums part
    // writes two lanes at once, MT and HT, whose hits never coincide, while the focus goes to HT.
    list.push_back ({ "AFRO HOUSE", "JOHANNESBURG, 2015  /  122 BPM  /  SWING 56 %", "Afro Machine", 7, 122.0f,
                      { { "swing", 56.0f } },
                      {
                          part ("THE FLOOR",
                                "Afro house keeps the house kick. Almost everything else comes from the drums of West and "
                                "Southern Africa.",
                                BD, { { BD, "x...x...x...x..." } }),
                          part ("THE CLAVE",
                                "The son clave: three hits, then two. It's the key of Afro and Latin music: every other drum "
                                "locks to it.",
                                RS, { { RS, "x..x..x...x.x..." } }),
                          part ("THE LOW CONGA", "The low conga plays around the kick, never on it.",
                                LT, { { LT, "..x...x....x..x." } }),
                          part ("TALKING DRUMS",
                                "Conga and bongo answer each other: one asks, the other replies. Listen how they almost never "
                                "hit at the same time.",
                                HT, { { MT, "x..x...x.x..x..." }, { HT, ".x...x....x..x.." } }),
                          part ("THE SHAKER",
                                "Shaking 16ths on the hats with a little swing (56 %), and the whole thing starts to roll.",
                                CH, { { CH, "gxgxgxgxgxgxgxgx" } }),
                      } });

    return list;
}
} // namespace

const std::vector<Lesson>& lessons()
{
    // A function-local static, so the list is built once, on first call, and the returned
    // reference stays valid until the program ends.
    static const std::vector<Lesson> list = buildLessons();
    return list;
}

juce::String lessonsIntroduction()
{
    // Built anew on every call, since it includes the host's name from wording.
    return "Pick a lesson on the left and press play " + inTheHost()
           + ". It loads its kit and starts with one sound; NEXT adds the next part and tells you why it's there, and you "
             "watch the groove grow in the steps below. At the end, keep the groove or go back to your own set.";
}
} // namespace zb
