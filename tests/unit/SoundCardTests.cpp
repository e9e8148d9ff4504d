// The sound cards on the back of the machine: the scope (a sample's waveform or the circuit's hit,
// worked out in the background), its START and DECAY handles, loading, taking out and auditioning
// samples, the TYPE keys, file drops, and the card as it looks.

#include "FakeSoundCards.h"
#include "ProcessorHarness.h"
#include "SampleFiles.h"
#include "SpectrumTesting.h"
#include "SyntheticMouse.h"
#include "WidgetTesting.h"

#include "editor/SoundCardBridge.h"
#include "widgets/SoundCard.h"
#include "widgets/ZumbrelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
constexpr int cardWidth = 334, cardHeight = 202; // a cell of the back panel at the design size
// Every handle press and drag lands at this height, inside the scope band that the colour check at
// the end places between y 30 and 116.
constexpr float scopeY = 80.0f;

// The card is declared last, so it is destroyed before the worker, fake machine and look-and-feel
// that it refers to.
struct CardFixture
{
    ZumbrelLookAndFeel look;
    fake::SoundCards machine;
    soundscope::Worker worker;
    std::unique_ptr<SoundCard> card;

    SoundCard& make (int sound)
    {
        // Any earlier card is replaced; its look and its design size are set before settle so that
        // the first scope is worked out for the real width.
        card = std::make_unique<SoundCard> (machine, worker, sound);
        card->setLookAndFeel (&look);
        card->setBounds (0, 0, cardWidth, cardHeight);
        settle();
        return *card;
    }

    // Refreshes and waits for the scope the refresh asked for.
    void settle()
    {
        // The first refresh asks the worker for a scope, and the second picks up the finished
        // result; isScopeCurrent then confirms that nothing newer is still pending.
        card->refresh();
        EXPECT_TRUE (worker.waitUntilIdle (10000));
        card->refresh();
        EXPECT_TRUE (card->isScopeCurrent());
    }

    // The mouse's x for a scope position. The scope's right edge is its last pixel column.
    float mouseX (float position) const
    {
        // The scope spans x 8 to width − 8, so at a width of 334, position 0 is x 8 and position 1
        // would be 326, which is clamped to 325.5 so that it stays in the last column. Positions
        // above 1 clamp the same way; negative ones land left of the card, at −151 for −0.5.
        return juce::jmin (8.0f + position * (float) (card->getWidth() - 16), (float) card->getWidth() - 8.5f);
    }

    void putSample (int sound, int slot, int frames = 9600)
    {
        // A sine that fades linearly from 0.8 to silence over the given frames at 48 kHz; the
        // default of 9600 frames lasts 0.2 s, and the path names the slot. Setting source to 1
        // puts the sound on its sample.
        machine.table[(size_t) sound][(size_t) slot] = fake::SoundCards::makeSample (
            frames, 48000.0, "/samples/kick " + juce::String (slot) + ".wav",
            [frames] (int i) { return 0.8f * std::sin (0.02f * (float) i) * (1.0f - (float) i / (float) frames); });
        machine.set (sound, "source", 1.0f);
    }
};

// Counts the change gestures a parameter reports, as a host would see them.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // The conditional picks which counter to increment by reference.
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

// Average column height (high − low) from the fraction from to the end. With 314 columns and from
// = 0.9, the first column is 282 (314 × 0.9 = 282.6, truncated), so the last 32 columns are
// averaged; the max with 1 keeps a from that leaves no columns from dividing by zero.
float loudnessFrom (const std::vector<soundscope::Column>& scope, float from)
{
    float sum = 0.0f;
    const auto first = (size_t) ((float) scope.size() * from);
    for (size_t i = first; i < scope.size(); ++i)
        sum += scope[i].high - scope[i].low;
    return sum / (float) std::max<size_t> (1, scope.size() - first);
}
} // namespace

TEST (SoundCard, SampleScopeTakesEachColumnsLowestAndHighestFromZero)
{
    const auto sample = fake::SoundCards::makeSample (8, 48000.0, "/s.wav", [] (int i)
    {
        constexpr float values[] { 0.5f, -0.25f, 0.1f, 0.2f, -0.6f, 0.0f, 0.3f, -0.1f };
        return values[i];
    });
    using C = soundscope::Column;
    struct Case
    {
        int columns;
        bool reversed;
        std::vector<C> expected;
    };
    // Each column's range always includes zero. With 3 columns over 8 frames, the splits fall at
    // frames 0, 2 and 5: {0.5, −0.25} gives −0.25..0.5, {0.1, 0.2, −0.6} gives −0.6..0.2, and {0,
    // 0.3, −0.1} gives −0.1..0.3. Reversed lists the same columns in the opposite order.
    const Case cases[] {
        { 4, false, { { -0.25f, 0.5f }, { 0.0f, 0.2f }, { -0.6f, 0.0f }, { -0.1f, 0.3f } } },
        { 4, true, { { -0.1f, 0.3f }, { -0.6f, 0.0f }, { 0.0f, 0.2f }, { -0.25f, 0.5f } } },
        { 3, false, { { -0.25f, 0.5f }, { -0.6f, 0.2f }, { -0.1f, 0.3f } } },
        { 1, false, { { -0.6f, 0.5f } } },
        // More columns than frames: every frame fills the columns that fall on it.
        { 16, false, { { 0, 0.5f }, { 0, 0.5f }, { -0.25f, 0 }, { -0.25f, 0 }, { 0, 0.1f }, { 0, 0.1f }, { 0, 0.2f }, { 0, 0.2f },
                       { -0.6f, 0 }, { -0.6f, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0.3f }, { 0, 0.3f }, { -0.1f, 0 }, { -0.1f, 0 } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (soundscope::sampleColumns (*sample, c.columns, c.reversed), c.expected) << c.columns << " columns";

    zb::SampleData empty;
    // An empty sample still yields the requested number of columns, all zero, rather than an empty
    // vector.
    EXPECT_EQ (soundscope::sampleColumns (empty, 3, false), std::vector<C> (3)) << "no frames, flat";
}

TEST (SoundCard, CircuitScopeIsOneHitScaledToItsPeakWhateverTheLevelAndPan)
{
    for (int sound = 0; sound < zb::numSounds; ++sound)
        for (int type = 0; type < (zb::hasVoiceType (sound) ? 3 : 1); ++type)
        {
            soundscope::Request request;
            request.sound = sound;
            request.type = type;
            request.columns = 314;
            const auto scope = soundscope::compute (request);
            ASSERT_EQ (scope.size(), 314u);
            float peak = 0.0f;
            for (const auto& c : scope)
                peak = std::max ({ peak, -c.low, c.high });
            // Whatever the sound, the largest excursion of the scope is scaled to 0.95.
            EXPECT_NEAR (peak, 0.95f, 1.0e-5f) << "sound " << sound << " type " << type;
            // The average height over the last tenth must be under half that over the whole scope.
            EXPECT_LT (loudnessFrom (scope, 0.9f), 0.5f * loudnessFrom (scope, 0.0f))
                << "the hit dies away across the scope, sound " << sound << " type " << type;

            // Silent or panned away, the sound still shows its shape.
            request.params.level = 0.0f;
            request.params.pan = 1.0f;
            // Exact equality: neither level nor pan may change a single column.
            EXPECT_EQ (soundscope::compute (request), scope) << "sound " << sound;
        }
}

TEST (SoundCard, HandlesFollowTheMouseWithOneGestureEach)
{
    struct Case
    {
        const char* what;
        int sound;
        bool sample, reversed;
        float startSetting; // "sstart" before the drag
        float downAt;       // where the press lands, picking the handle
        float dragTo;
        SoundCard::Handle handle;
        const char* suffix;
    };
    // downAt decides which handle the press picks. With reverse on, the START handle sits at the
    // right end, so the press lands at 1.0 and the drag moves it left to 0.7. With a START of 80,
    // the DECAY handle is found further along, so the press lands at 0.9.
    const Case cases[] {
        { "circuit decay", 8, false, false, 0.0f, 0.5f, 0.2f, SoundCard::decay, "decay" },
        { "circuit decay, long", 9, false, false, 0.0f, 0.1f, 0.8f, SoundCard::decay, "decay" },
        { "sample start", 0, true, false, 0.0f, 0.0f, 0.3f, SoundCard::start, "sstart" },
        { "sample start reversed", 0, true, true, 0.0f, 1.0f, 0.7f, SoundCard::start, "sstart" },
        { "sample decay", 0, true, false, 0.0f, 0.6f, 0.4f, SoundCard::decay, "sdecay" },
        { "sample decay after the start", 0, true, false, 80.0f, 0.9f, 0.55f, SoundCard::decay, "sdecay" },
        { "sample decay reversed", 0, true, true, 80.0f, 0.2f, 0.5f, SoundCard::decay, "sdecay" },
    };
    for (const auto& c : cases)
    {
        CardFixture f;
        if (c.sample)
            f.putSample (c.sound, 0);
        f.machine.set (c.sound, "reverse", c.reversed ? 1.0f : 0.0f);
        f.machine.set (c.sound, "sstart", c.startSetting);
        auto& card = f.make (c.sound);

        // The parameter is found by the sound's number and the suffix, and the gestures it reports
        // are counted from here on.
        auto* parameter = f.machine.owner.state.getParameter (zb::voiceParameterId (c.sound, c.suffix));
        GestureCount gestures (*parameter);
        {
            // The Gesture ends with this block; the checks after it expect the handle released and
            // exactly one begun and one ended gesture for the whole drag.
            widgettest::Gesture drag (card, { f.mouseX (c.downAt), scopeY });
            EXPECT_EQ (card.getDraggedHandle(), c.handle) << c.what;
            drag.to (f.mouseX (c.dragTo), scopeY);
            const float at = c.handle == SoundCard::start ? card.startPosition() : card.decayPosition();
            // The tolerance of 0.004 of the scope width is about 1.3 px across 318 px.
            EXPECT_NEAR (at, c.dragTo, 0.004f) << c.what << ": the handle sits under the mouse";
        }
        EXPECT_EQ (card.getDraggedHandle(), SoundCard::none) << c.what;
        EXPECT_EQ (gestures.begun, 1) << c.what;
        EXPECT_EQ (gestures.ended, 1) << c.what;
    }
}

TEST (SoundCard, HandlesStopAtTheEndsOfTheirRanges)
{
    struct Case
    {
        const char* what;
        int sound;
        bool sample, reversed;
        float dragTo;
        const char* suffix;
        float expected;
    };
    // START is clamped at 100, the middle of the sample; reversed, dragging to 0.1 is past that
    // middle from the right. For the clap, the scope ends at 0.75 s, so dragging past its edge
    // gives 100 × ln(0.75 / 0.07) / ln(1 / 0.07) ≈ 100 × 2.372 / 2.659 ≈ 89.2, not 100, because of
    // the logarithmic scale.
    const Case cases[] {
        { "start past the middle keeps the middle", 0, true, false, 0.9f, "sstart", 100.0f },
        { "start before the beginning", 0, true, false, -0.5f, "sstart", 0.0f },
        { "start reversed past the middle", 0, true, true, 0.1f, "sstart", 100.0f },
        { "sample decay near the end snaps to full", 0, true, false, 0.99f, "sdecay", 100.0f },
        { "circuit decay shorter than its shortest", 6, false, false, 0.0f, "decay", 0.0f },
        // The scope's width is three quarters of the longest decay, 0.75 s for the clap (0.07 .. 1 s).
        { "circuit decay at the scope's far end", 6, false, false, 1.2f, "decay",
          (float) (100.0 * std::log (0.75 / 0.07) / std::log (1.0 / 0.07)) },
    };
    for (const auto& c : cases)
    {
        CardFixture f;
        if (c.sample)
            f.putSample (c.sound, 0);
        f.machine.set (c.sound, "reverse", c.reversed ? 1.0f : 0.0f);
        auto& card = f.make (c.sound);
        const bool start = juce::String (c.suffix) == "sstart";
        // The press lands on the handle's current spot, so it picks the handle named by the
        // suffix.
        const float from = start ? card.startPosition() : card.decayPosition();
        widgettest::Gesture drag (card, { f.mouseX (from), scopeY });
        drag.to (f.mouseX (c.dragTo), scopeY);
        EXPECT_NEAR (f.machine.value (c.sound, c.suffix), c.expected, 0.1f) << c.what << " (to the parameter's step)";
    }

    // A START of 100 puts its handle in the middle of the sample.
    CardFixture f;
    f.putSample (0, 0);
    f.machine.set (0, "sstart", 100.0f);
    // The clamp limit from the table above, seen as a position on the scope.
    EXPECT_FLOAT_EQ (f.make (0).startPosition(), 0.5f);
}

TEST (SoundCard, ScopeFollowsADecayDragOnTheCircuit)
{
    CardFixture f;
    f.machine.set (8, "decay", 100.0f);
    auto& card = f.make (8); // the open hat rings long
    // The sound rings with DECAY at 100; only the part from 30 % onwards is measured, where a
    // shortened hit should be nearly silent.
    const float before = loudnessFrom (card.getScope(), 0.3f);
    const auto picture = [&] { return pictures::render (card, 1.0f, juce::Colour (0xff1b1b1e)); };

    {
        widgettest::Gesture drag (card, { f.mouseX (card.decayPosition()), scopeY });
        drag.to (f.mouseX (0.1f), scopeY);
    }
    // Dragging the DECAY handle to position 0.1 writes the parameter, here below 30.
    EXPECT_LT (f.machine.value (8, "decay"), 30.0f);
    // The scope is only redrawn for the new DECAY once the worker has finished it.
    f.settle();
    EXPECT_LT (loudnessFrom (card.getScope(), 0.3f), 0.1f * before) << "the scope now dies away early";
    EXPECT_GT (loudnessFrom (card.getScope(), 0.0f), 0.0f);

    // The DECAY dot is drawn where the mouse let go, over the shortened hit.
    const auto image = picture();
    // The scope is drawn from x 10 across cardWidth − 20 = 314 px, so position 0.1 is drawn at x
    // 41.4.
    const float dotX = 10.0f + 0.1f * (float) (cardWidth - 20);
    EXPECT_GT (widgettest::brightness (pictures::pixel (image, dotX, 39.0f)), 0.7f);
    // A strip 120 px to the right of the dot, where the shortened hit has died away, must stay
    // dark.
    EXPECT_LT (widgettest::brightness (pictures::averageColour (image, { dotX + 120.0f, 36.0f, 40.0f, 8.0f })), 0.2f);
}

TEST (SoundCard, StartDragShadesWhatItCutsOff)
{
    CardFixture f;
    f.putSample (0, 0);
    auto& card = f.make (0);
    // Position 0.05 is drawn at x 25.7; the sampled patch, 8 by 26 px around it, lies inside the
    // scope band.
    const float leftX = 10.0f + 0.05f * (float) (cardWidth - 20);
    const auto leftPart = juce::Rectangle<float> (leftX - 4.0f, 60.0f, 8.0f, 26.0f);
    const auto before = pictures::averageColour (pictures::render (card, 1.0f, juce::Colour (0xff1b1b1e)), leftPart);

    {
        widgettest::Gesture drag (card, { f.mouseX (0.0f), scopeY });
        drag.to (f.mouseX (0.3f), scopeY);
    }
    f.settle();
    const auto after = pictures::averageColour (pictures::render (card, 1.0f, juce::Colour (0xff1b1b1e)), leftPart);
    // After START moves to 0.3, that patch lies before the start and must drop below 60 % of its
    // earlier brightness.
    EXPECT_LT (widgettest::brightness (after), 0.6f * widgettest::brightness (before)) << "the cut part darkens";
}

TEST (SoundCard, ASampleLoadedOnACardPlaysFromItsStartHandle)
{
    // A sample whose first 40 % is a low tone and the rest a high one, so what plays tells where
    // playback starts.
    SampleFolder folder;
    juce::WavAudioFormat wav;
    constexpr double rate = 48000.0;
    constexpr int frames = 24000;
    // 40 % of 24000 frames puts the switch from 500 Hz to 3000 Hz at frame 9600 (0.2 s).
    const auto file = folder.write (wav, "two tones.wav", rate, 1, 24, frames, [] (int, int i)
    {
        const double t = i / rate;
        return (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * (i < frames * 4 / 10 ? 500.0 : 3000.0) * t));
    });

    zbtest::Harness harness (rate);
    harness.head.isPlaying = false;
    SoundCardBridge bridge (harness.processor);
    soundscope::Worker worker;
    SoundCard card (bridge, worker, 0);
    card.setBounds (0, 0, cardWidth, cardHeight);
    card.loadFile (file);
    ASSERT_TRUE (card.isShowingSample());
    harness.run (60); // the audition of the load rings out

    const auto playOnce = [&]
    {
        const auto from = (size_t) harness.audio.getNumSamples();
        harness.processor.auditionRequest = 0;
        harness.run (8);
        // 2048 samples of the recorded first channel, starting 64 samples after the offset taken
        // before the audition.
        std::vector<float> hit (harness.recorded[0].begin() + (std::ptrdiff_t) from + 64,
                                harness.recorded[0].begin() + (std::ptrdiff_t) from + 64 + 2048);
        return hit;
    };
    const auto band = [&] (const std::vector<float>& x, double f)
    {
        // Power in a band of ±10 % around f, for example 450–550 Hz for the low tone.
        return spectrum::bandPower (spectrum::power (x, 11), rate, f * 0.9, f * 1.1);
    };

    const auto fromStart = playOnce();
    // Playing from the beginning, the low tone must have over 100 times the power of the high one.
    EXPECT_GT (band (fromStart, 500.0), 100.0 * band (fromStart, 3000.0)) << "from the start: the low tone";

    {
        widgettest::Gesture drag (card, { 8.0f, scopeY });
        // The press at x 8 is on the START handle at position 0; x 8 + 0.45 × 318 ≈ 151 moves it
        // to 0.45, frame 10800, which is past the switch at 9600.
        drag.to (8.0f + 0.45f * (cardWidth - 16), scopeY);
    }
    EXPECT_NEAR (card.startPosition(), 0.45f, 0.005f);
    const auto fromHandle = playOnce();
    EXPECT_GT (band (fromHandle, 3000.0), 100.0 * band (fromHandle, 500.0)) << "from the handle: the high tone only";
    harness.run (60);
}

TEST (SoundCard, AFileNamedForAnotherTypeGoesToThatTypesSlot)
{
    SampleFolder folder;
    struct Case
    {
        int sound;
        const char* name;
        int slotAsked;
        int typeAfter;
    };
    // A name for another TYPE of the card's sound asks for that TYPE's slot and switches to it.
    // Otherwise the slot asked is −1 and the TYPE stays at 0. Every load goes to the card's own
    // sound.
    const Case cases[] {
        { 2, "Low Conga 01.wav", 1, 1 },
        { 5, "cowbell.wav", 2, 2 },
        { 2, "floor tom.wav", -1, 0 },
        { 0, "snare 01.wav", -1, 0 },   // still onto the card's own sound
    };
    for (const auto& c : cases)
    {
        CardFixture f;
        auto& card = f.make (c.sound);
        int selected = -1;
        card.onSelect = [&] (int s) { selected = s; };
        card.loadFile (folder.writeBytes (c.name, juce::MemoryBlock (16)));
        ASSERT_EQ (f.machine.loads.size(), 1u) << c.name;
        EXPECT_EQ (f.machine.loads[0].sound, c.sound) << c.name;
        EXPECT_EQ (f.machine.loads[0].slot, c.slotAsked) << c.name;
        EXPECT_EQ (f.machine.currentType (c.sound), c.typeAfter) << c.name;
        EXPECT_EQ (selected, c.sound) << c.name;
        // Each load also selects the card's sound and auditions it exactly once.
        EXPECT_EQ (f.machine.auditions, std::vector<int> { c.sound }) << c.name;
    }

    // A file that cannot be read changes nothing, yet the card still selects and plays its sound.
    CardFixture f;
    // The fake machine now refuses every file.
    f.machine.filesLoad = false;
    auto& card = f.make (2);
    card.loadFile (folder.writeBytes ("bongo.wav", juce::MemoryBlock (16)));
    EXPECT_EQ (f.machine.currentType (2), 0);
    EXPECT_EQ (f.machine.auditions, std::vector<int> { 2 });
    EXPECT_FALSE (card.isShowingSample());
}

TEST (SoundCard, TakingOutTheLastSampleTurnsTheSoundBackToItsCircuit)
{
    CardFixture f;
    // Sound 2 gets samples in both TYPE 0 and TYPE 1.
    f.putSample (2, 0);
    f.putSample (2, 1);
    auto& card = f.make (2);
    ASSERT_TRUE (card.isShowingSample());

    // X removes only the current TYPE's sample; since TYPE 1 still holds one, source stays on the
    // sample while this TYPE shows its circuit.
    mouse::click (card.button ("X"));
    EXPECT_EQ (f.machine.table[2][0], nullptr);
    EXPECT_GT (f.machine.value (2, "source"), 0.5f) << "the conga sample is still there";
    EXPECT_FALSE (card.isShowingSample());

    mouse::click (card.button (">"));
    EXPECT_TRUE (card.isShowingSample()) << "TYPE 1 holds a sample";
    // This removes the last sample, so source drops back and the SYNTH key lights.
    mouse::click (card.button ("X"));
    EXPECT_LT (f.machine.value (2, "source"), 0.5f);
    EXPECT_TRUE (card.button ("SYNTH").getToggleState());
}

TEST (SoundCard, TypeKeysGoRoundAndOnlyTheSwitchedSoundsHaveThem)
{
    CardFixture f;
    auto& card = f.make (9);
    std::vector<int> types;
    for (const char* key : { ">", ">", ">", "<", "<" })
    {
        mouse::click (card.button (key));
        types.push_back (f.machine.currentType (9));
    }
    // Three TYPEs that wrap round in both directions: from 0, three > steps go 1, 2, 0, and two <
    // steps go 2, 1.
    EXPECT_EQ (types, (std::vector<int> { 1, 2, 0, 2, 1 }));
    EXPECT_EQ (f.machine.auditions.size(), 5u) << "each switch plays the new TYPE";

    for (int sound = 0; sound < zb::numSounds; ++sound)
    {
        SoundCard other (f.machine, f.worker, sound);
        // Bit number sound of the mask says whether that sound shows both TYPE keys.
        EXPECT_EQ (other.button ("<").isVisible(), ((0x23C >> sound) & 1) != 0) << sound;
        EXPECT_EQ (other.button (">").isVisible(), ((0x23C >> sound) & 1) != 0) << sound;
    }
}

TEST (SoundCard, SourceKeysRebindDecayAndOpenTheSampleControls)
{
    CardFixture f;
    f.putSample (1, 0);
    f.machine.set (1, "source", 0.0f);
    auto& card = f.make (1);
    // With source on the circuit, the sample-only controls are disabled even though a sample is
    // loaded.
    EXPECT_FALSE (card.reverseSwitch().isEnabled());
    EXPECT_FALSE (card.knob (5).isEnabled()) << "LAYER";

    mouse::click (card.button ("SAMPLE"));
    EXPECT_GT (f.machine.value (1, "source"), 0.5f);
    EXPECT_TRUE (card.button ("SAMPLE").getToggleState());
    EXPECT_TRUE (card.reverseSwitch().isEnabled());
    EXPECT_TRUE (card.knob (5).isEnabled());
    // Knob 1 is DECAY, and while SAMPLE is on it drives sdecay.
    card.knob (1).getSlider().setValue (40.0, juce::sendNotificationSync);
    EXPECT_NEAR (f.machine.value (1, "sdecay"), 40.0f, 0.1f) << "DECAY turns the sample's decay";

    mouse::click (card.button ("SYNTH"));
    card.knob (1).getSlider().setValue (25.0, juce::sendNotificationSync);
    EXPECT_NEAR (f.machine.value (1, "decay"), 25.0f, 0.1f) << "and the circuit's again";
    // After switching back, sdecay keeps its 40 from before.
    EXPECT_NEAR (f.machine.value (1, "sdecay"), 40.0f, 0.1f);
}

TEST (SoundCard, NameStripPlaysAndSelectsOrAsksForTheMenu)
{
    // Sound 3 is checked alongside sound 0 because its menu area differs.
    for (const int sound : { 0, 3 })
    {
        CardFixture f;
        auto& card = f.make (sound);
        int selected = -1, menus = 0;
        juce::Rectangle<int> menuArea;
        card.onSelect = [&] (int s) { selected = s; };
        card.onMenu = [&] (int s, juce::Component& c, juce::Rectangle<int> area)
        {
            EXPECT_EQ (s, sound);
            EXPECT_EQ (&c, &card);
            ++menus;
            menuArea = area;
        };

        widgettest::click (card, 60.0f, 12.0f, widgettest::right);
        EXPECT_EQ (menus, 1);
        // The menu area for sound 3 starts at x 28 and spans 76 px, while sound 0's starts at x 8
        // and spans 116 px.
        EXPECT_EQ (menuArea, sound == 3 ? juce::Rectangle<int> (28, 4, 76, 20) : juce::Rectangle<int> (8, 4, 116, 20));
        // A right-click only asks for the menu; nothing plays.
        EXPECT_TRUE (f.machine.auditions.empty());

        widgettest::click (card, 60.0f, 12.0f);
        EXPECT_EQ (selected, sound);
        EXPECT_EQ (f.machine.auditions, std::vector<int> { sound });
        // A left-click at y 125, below the scope, neither selects nor plays again.
        widgettest::click (card, 60.0f, 125.0f);
        EXPECT_EQ (f.machine.auditions.size(), 1u) << "below the scope nothing plays";
    }
}

TEST (SoundCard, TakesExactlyOneExistingSampleFileFromADrag)
{
    SampleFolder folder;
    // The upper-case .WAV extension must still be accepted.
    const auto wav = folder.writeBytes ("kick.WAV", juce::MemoryBlock (16)).getFullPathName();
    const auto flac = folder.writeBytes ("hat.flac", juce::MemoryBlock (16)).getFullPathName();
    const auto text = folder.writeBytes ("notes.txt", juce::MemoryBlock (16)).getFullPathName();
    const auto missing = folder.file ("gone.wav").getFullPathName();
    const auto directory = folder.folder.getFullPathName();
    struct Case
    {
        juce::StringArray files;
        bool wanted;
    };
    // Only a single existing file with a sample extension is wanted; two files, a text file, a
    // missing path, a folder and an empty list are all refused.
    const Case cases[] {
        { { wav }, true }, { { flac }, true }, { { wav, flac }, false }, { { text }, false },
        { { missing }, false }, { { directory }, false }, { {}, false },
    };
    CardFixture f;
    auto& card = f.make (0);
    for (const auto& c : cases)
        EXPECT_EQ (card.isInterestedInFileDrag (c.files), c.wanted) << c.files.joinIntoString (", ");

    card.fileDragEnter ({ wav }, 10, 10);
    EXPECT_TRUE (card.isDragOver());
    card.fileDragExit ({ wav });
    EXPECT_FALSE (card.isDragOver());
    card.fileDragEnter ({ wav }, 10, 10);
    // The drop ends the drag-over state and loads the dropped file exactly once.
    card.filesDropped ({ wav }, 10, 10);
    EXPECT_FALSE (card.isDragOver());
    ASSERT_EQ (f.machine.loads.size(), 1u);
    EXPECT_EQ (f.machine.loads[0].file.getFullPathName(), wav);
}

TEST (SoundCard, LooksLikeItsSoundOnTheDarkPlate)
{
    struct Case
    {
        const char* name;
        int sound;
        bool sample, reversed, sampleWithoutFile;
    };
    const Case cases[] {
        { "sound-card-circuit", 3, false, false, false },
        { "sound-card-sample", 0, true, false, false },
        { "sound-card-reversed", 5, true, true, false },
        { "sound-card-no-sample", 9, false, false, true },
    };
    for (const auto& c : cases)
    {
        CardFixture f;
        if (c.sample)
            f.putSample (c.sound, 0, 20000);
        // source is set to the sample although no sample is loaded in any slot.
        if (c.sampleWithoutFile)
            f.machine.set (c.sound, "source", 1.0f);
        f.machine.set (c.sound, "reverse", c.reversed ? 1.0f : 0.0f);
        // Sample cards get START 60 and DECAY 70 so that both handles and the shading are drawn;
        // circuit cards keep START 0 and DECAY 100.
        f.machine.set (c.sound, "sstart", c.sample ? 60.0f : 0.0f);
        f.machine.set (c.sound, "sdecay", c.sample ? 70.0f : 100.0f);
        auto& card = f.make (c.sound);
        const auto image = widgettest::pictureOnMetal (c.name, card, true);

        // Every key and knob inside the card, the trace inside its window.
        for (auto* child : card.getChildren())
        {
            if (child->isVisible())
            {
                // Every visible child must lie wholly inside the card.
                EXPECT_TRUE (card.getLocalBounds().contains (child->getBounds())) << c.name << " " << child->getName();
            }
        }
        int yellow = 0, outside = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // A pixel counts as yellow when red is above 200, green is above 150 and blue is
                // below 80.
                if (p.getRed() > 200 && p.getGreen() > 150 && p.getBlue() < 80)
                    (juce::Rectangle<int> (8, 30, cardWidth - 16, 86).contains (x, y) ? yellow : outside) += 1;
            }
        // A sample trace fills far more of the window than a circuit hit, hence 1500 against 300.
        EXPECT_GT (yellow, c.sample ? 1500 : 300) << c.name << ": a trace in the scope";
        EXPECT_LT (outside, 400) << c.name << ": yellow outside the scope is only the knobs' arcs";
    }
}
