/*
 * Checks the processor's saved-state block from the host's side. A full round trip must restore
 * every slot, the chain, the seed and each parameter, and saving again must give the same bytes.
 * The block must be wrapped XML, and a hand-made document with bad values must be repaired to
 * fixed results. Loading must empty undo and redo but keep the clipboard, and foreign, broken or
 * hostile blocks must leave the saved state unchanged. The helpers move data through
 * getStateInformation and setStateInformation as a host does, and blockFromXml wraps a hand-built
 * XmlElement so it can take the same path.
 */
#include <cstring>
#include <gtest/gtest.h>
#include "engine/core/PatternText.h"
#include "engine/plugin/ZumbrelProcessor.h"

namespace
{
// Returns the block a host would store for this processor.
juce::MemoryBlock saveState (ZumbrelProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void loadState (ZumbrelProcessor& p, const juce::MemoryBlock& block)
{
    // setStateInformation takes an int size, so the block's size is cast down.
    p.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock blockFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    // Wraps hand-written XML in binary form so tests can feed documents the processor never wrote
    // through the host's load path.
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

// Reads the plain, unnormalised value of a parameter by its ID, so expectations can be written in
// the parameter's own units (75 for swing, -24 for master_output).
float value (ZumbrelProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// A pattern that uses every field: lengths, locks, velocities, step settings and a feel.
zb::Pattern richPattern (int salt)
{
    // Seeded by salt, so each slot gets a different pattern and every run gets the same ones.
    juce::Random random (salt);
    zb::Pattern p;
    for (auto& lane : p.lanes)
    {
        // Lengths run from 1 to 32.
        lane.length = 1 + random.nextInt (32);
        lane.locked = random.nextBool();
        for (int s = 0; s < zb::maxSteps; ++s)
        {
            // Velocities run over the full 0..127.
            lane.velocity[(size_t) s] = (std::uint8_t) random.nextInt (128);
            // About one step in four gets settings. In the order chance, condition, nudge, tune,
            // decay, the ranges are 0..100, 0..15, -50..50, -24..24 and -100..100.
            if (random.nextInt (4) == 0)
                lane.steps[(size_t) s] = { (std::uint8_t) random.nextInt (101), (std::uint8_t) random.nextInt (16),
                                           (std::int8_t) (random.nextInt (101) - 50), (std::int8_t) (random.nextInt (49) - 24),
                                           (std::int8_t) (random.nextInt (201) - 100) };
        }
    }
    // Feel runs from 0 to 8.
    p.feel = random.nextInt (9);
    return p;
}
} // namespace

TEST (StateDocument, RoundTripKeepsEverythingBitForBit)
{
    ZumbrelProcessor a;
    // Every slot gets a different rich pattern, so a slot lost or swapped on load shows up as a
    // mismatch.
    for (int slot = 0; slot < zb::numSlots; ++slot)
        a.setSlot (slot, richPattern (slot + 1), false);
    // The chain repeats slot 2 and ends on slot 0, so both duplicates and the lowest index must
    // survive the text form.
    a.patterns().setChain ({ 2, 2, 6, 15, 0 }, 5);
    a.setChainOn (true);
    a.patterns().setSeed (0xDEADBEEFu);
    a.storeSlotInState (0);

    // Fixed seed 42: every parameter gets an arbitrary non-default value, so any parameter left
    // out of save or load breaks the comparison below.
    juce::Random random (42);
    for (auto* p : a.getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    const auto saved = saveState (a);
    ZumbrelProcessor b;
    loadState (b, saved);

    // Whole slots are compared: lengths, locks, velocities, step settings and feel.
    EXPECT_EQ (b.patterns().slots(), a.patterns().slots());
    EXPECT_EQ (b.patterns().chainLength(), 5);
    // Only the first chainLength entries are compared, since the chain's storage can hold more
    // than the used length.
    EXPECT_EQ (std::vector<int> (b.patterns().chain().begin(), b.patterns().chain().begin() + 5), (std::vector<int> { 2, 2, 6, 15, 0 }));
    EXPECT_TRUE (b.chainOn.load());
    EXPECT_EQ (b.patterns().seed(), 0xDEADBEEFu);
    for (auto* p : a.getParameters())
    {
        // The cast expects every parameter of the processor to carry a string ID.
        const auto id = dynamic_cast<juce::AudioProcessorParameterWithID*> (p)->paramID;
        EXPECT_FLOAT_EQ (b.parameters.getRawParameterValue (id)->load(), a.parameters.getRawParameterValue (id)->load()) << id;
    }

    // Saved again, the block is byte-identical.
    const auto again = saveState (b);
    // Byte identity proves loading kept every value and every attribute's order and text, not just
    // the numbers.
    EXPECT_EQ (again, saved);
    // On a mismatch both blocks are written out as files so the two documents can be compared by
    // hand.
    if (again != saved)
    {
        juce::File ("/tmp/state-a.xml").replaceWithData (saved.getData(), saved.getSize());
        juce::File ("/tmp/state-b.xml").replaceWithData (again.getData(), again.getSize());
    }

    // The loaded patterns reach the audio thread.
    b.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (b.getTotalNumOutputChannels(), 64);
    juce::MidiBuffer midi;
    b.processBlock (buffer, midi);
    EXPECT_EQ (b.audioPatternsForTesting(), a.patterns().slots());
}

TEST (StateDocument, ByteLayoutIsTheWrappedXml)
{
    ZumbrelProcessor p;
    const auto block = saveState (p);
    // Nine bytes is the smallest possible block: a four-byte tag, a four-byte length and the
    // trailing zero byte.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    // The first four bytes, read little-endian, must be the fixed tag value.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Total size = 8 header bytes + text length + 1 terminating zero.
    EXPECT_EQ (block.getSize(), (size_t) length + 9);
    EXPECT_EQ (bytes[8 + length], 0);
    // Only the counted bytes are read as UTF-8, so the terminator is not part of the text.
    const juce::String text (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + 8)), (size_t) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("<ZUMBREL "));
    // On failure the message shows 100 characters from the bd_tune attribute, to reveal how its
    // value was actually written.
    EXPECT_TRUE (text.contains ("<PARAM id=\"bd_tune\" value=\"0.0\"/>")) << text.fromFirstOccurrenceOf ("id=\"bd_tune", true, false).substring (0, 100);
    // Line breaks in the saved text are CRLF.
    EXPECT_TRUE (text.contains ("\r\n"));
}

TEST (StateDocument, RepairsParametersPatternsAndChain)
{
    ZumbrelProcessor p;
    // human_vel is moved off its value before loading; a document without it must reset it to 25
    // (checked below) rather than keep 80.
    p.setParameterValue ("human_vel", 80.0f); // must not survive: the document lacks it

    // A lowercase root name must still be accepted.
    juce::XmlElement xml ("zumbrel"); // the root name is compared without regard to case
    auto addParam = [&xml] (const char* id, const juce::String& v)
    {
        auto* e = xml.createNewChildElement ("PARAM");
        e->setAttribute ("id", id);
        e->setAttribute ("value", v);
    };
    // 500 is far outside swing's range and is pulled to 75.
    addParam ("swing", "500");
    // Text that is not a number gives tempo 124.
    addParam ("tempo", "not a number");
    addParam ("swing", "20"); // a second copy: the first, repaired, counts
    // "nan" gives bd_decay 45.
    addParam ("bd_decay", "nan");
    // A huge negative value is pulled to master_output's floor of -24.
    addParam ("master_output", "-1e30");
    // "5" is 1-based: it becomes slot index 4, both queued and edited.
    addParam ("pattern", "5");
    xml.createNewChildElement ("PARAM")->setAttribute ("id", "dynamics"); // no value: default
    // Read as 1-based slot numbers: 3 gives index 2 and 2 gives index 1, while 0 and 17 fall
    // outside and are dropped. The chain is therefore [2, 1] with length 2.
    xml.setAttribute ("chain", "3 0 17 2");
    xml.setAttribute ("chainOn", "1");
    // "-1" wraps to 0xFFFFFFFF and is written back as "4294967295".
    xml.setAttribute ("seed", "-1");
    xml.setAttribute ("pattern3", "feel 3");
    // Traced by the checks below. The bd lane's 40 is pulled to length 32, the 1 locks it, and
    // ff00 gives velocities 127 and 0. The unknown lane name zz changes nothing. For sd, length 0
    // becomes 1, 7f gives 127, and step 5's 150.20.-80.30.-200 becomes {100, 15, -50, 24, -100}.
    xml.setAttribute ("pattern2", "bd 40 1 ff00\nzz 16 0 00\nsd 0 0 7f x5.150.20.-80.30.-200/40.1.1.1.1.1");

    loadState (p, blockFromXml (xml));

    EXPECT_FLOAT_EQ (value (p, "swing"), 75.0f);
    // Checking the parameter object's own normalised value, converted back, shows the repair
    // reached the parameter itself, not only the raw value.
    EXPECT_FLOAT_EQ (p.parameters.getParameter ("swing")->convertFrom0to1 (p.parameters.getParameter ("swing")->getValue()), 75.0f);
    EXPECT_FLOAT_EQ (value (p, "tempo"), 124.0f);
    EXPECT_FLOAT_EQ (value (p, "bd_decay"), 45.0f);
    EXPECT_FLOAT_EQ (value (p, "master_output"), -24.0f);
    EXPECT_FLOAT_EQ (value (p, "dynamics"), 70.0f);
    EXPECT_FLOAT_EQ (value (p, "human_vel"), 25.0f);
    // The state tree's stored text is also the default, written as "25.0".
    EXPECT_EQ (p.parameters.state.getChildWithProperty ("id", "human_vel")["value"].toString(), "25.0");

    EXPECT_EQ (p.queuedSlot.load(), 4);
    EXPECT_EQ (p.patterns().editSlot(), 4);
    EXPECT_EQ (p.patterns().chainLength(), 2);
    EXPECT_EQ (p.patterns().chain()[0], 2);
    EXPECT_EQ (p.patterns().chain()[1], 1);
    EXPECT_TRUE (p.chainOn.load());
    // Loading with chainOn set also raises chainRestart.
    EXPECT_TRUE (p.chainRestart.load());
    EXPECT_EQ (p.patterns().seed(), 0xFFFFFFFFu);

    EXPECT_EQ (p.patterns().slots()[2], zb::Pattern {}); // only a feel line: default pattern, feel -1
    const auto& bd = p.patterns().slots()[1].lanes[0];
    // 40 steps is more than the 32 allowed, so the length is pulled to 32.
    EXPECT_EQ (bd.length, 32);
    EXPECT_TRUE (bd.locked);
    EXPECT_EQ (bd.velocity[0], 127);
    EXPECT_EQ (bd.velocity[1], 0);
    const auto& sd = p.patterns().slots()[1].lanes[1];
    EXPECT_EQ (sd.length, 1);
    EXPECT_EQ (sd.velocity[0], 127);
    EXPECT_EQ (sd.steps[5], (zb::Step { 100, 15, -50, 24, -100 }));
    EXPECT_EQ (p.patterns().slots()[0], zb::Pattern {}); // missing text: default pattern

    // The texts were rewritten in their normal form.
    EXPECT_EQ (p.parameters.state["pattern3"].toString(), zb::patternToText (zb::Pattern {}));
    EXPECT_EQ (p.parameters.state["seed"].toString(), "4294967295");
}

TEST (StateDocument, LoadingStartsNoRegenerationAndEmptiesHistories)
{
    ZumbrelProcessor source;
    // Running the message loop lets whatever the parameter change sets off finish before the state
    // is saved.
    source.setParameterValue ("gen_density", 90.0f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    const auto saved = saveState (source);

    ZumbrelProcessor p;
    zb::Pattern mine;
    mine.lanes[3].velocity[3] = 99;
    // The true argument leaves an undo step, as the ASSERT below requires.
    p.setSlot (0, mine, true);
    p.patterns().copyToClipboard (mine);
    ASSERT_TRUE (p.canUndo());

    loadState (p, saved);
    // 50 ms of message loop after loading gives any regeneration started by the loaded parameters
    // time to run. The slots must still equal the source's.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (p.patterns().slots(), source.patterns().slots());
    EXPECT_FLOAT_EQ (value (p, "gen_density"), 90.0f);
    // Loading empties both undo and redo.
    EXPECT_FALSE (p.canUndo());
    EXPECT_FALSE (p.canRedo());
    // The clipboard is not part of the document and survives the load.
    EXPECT_TRUE (p.patterns().hasClipboard());
    EXPECT_EQ (p.patterns().clipboard(), mine);
}

TEST (StateDocument, ForeignOrBrokenBlocksChangeNothing)
{
    ZumbrelProcessor p;
    p.setSlot (3, richPattern (9), false);
    // The reference bytes every failed load must leave unchanged.
    const auto before = saveState (p);

    // Well-formed wrapped XML, but under a different root name.
    juce::XmlElement other ("OTHERPLUGIN");
    other.setAttribute ("pattern", "bd 16 0 64");
    std::vector<juce::MemoryBlock> blocks;
    blocks.push_back (blockFromXml (other));
    blocks.push_back (juce::MemoryBlock ("garbage", 7));
    auto truncated = before;
    // Cut in half, so the length field claims more bytes than are present.
    truncated.setSize (before.getSize() / 2);
    blocks.push_back (truncated);
    auto wrongMagic = before;
    // Flipping bits in the first byte breaks the tag.
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x55;
    blocks.push_back (wrongMagic);
    auto zeroLength = before;
    // Bytes 4..7 are the length field; zeroing it claims an empty text.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    blocks.push_back (zeroLength);

    for (const auto& block : blocks)
    {
        loadState (p, block);
        // Saving again after each attempt shows nothing was partly loaded.
        EXPECT_EQ (saveState (p), before);
    }
    // A null pointer with a non-zero size, and then a negative size, must both be refused.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (before.getData(), -5);
    EXPECT_EQ (saveState (p), before);
}

TEST (StateDocument, KnownHostileInputsAreRefusedOrLoaded)
{
    // The folder comes from a build-time macro pointing at stored fuzz inputs.
    const juce::File folder (ZUMBREL_FUZZ_INPUTS_DIR);
    for (const auto* name : { "juce705_valuetree_oom.bin", "juce705_xml_hang.bin", "juce705_xml_invalid_utf8.bin" })
    {
        juce::MemoryBlock data;
        // A missing input file fails the test instead of passing silently.
        ASSERT_TRUE (folder.getChildFile (name).loadFileAsData (data)) << name;
        ZumbrelProcessor p;
        const auto before = saveState (p);
        p.setStateInformation (data.getData(), (int) data.getSize());
        // Each input must leave the saved state exactly as it was before.
        EXPECT_EQ (saveState (p), before) << name;
    }
}
