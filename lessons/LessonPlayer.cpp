/*
 * Runs one lesson at a time on the machine and remembers the user's set from before the first
 * lesson. start saves that set once, resets kit, chain, mute and solo, and then shows part 1.
 * showStep rebuilds the parameters and the edit slot's pattern for parts 1..n. keepGroove and
 * backToMySet both finish through end, which clears the lesson and the saved set.
 */
#include "lessons/LessonPlayer.h"

#include "engine/ParameterTable.h"
#include "lessons/LessonPattern.h"

LessonPlayer::LessonPlayer (LessonMachine& m) : machine (m) {}

bool LessonPlayer::isRunning() const
{
    return lesson() != nullptr;
}

const zb::Lesson* LessonPlayer::lesson() const
{
    const auto& all = zb::lessons();
    // lessonIndex -1 means no lesson; an index past the list also reads as none.
    return lessonIndex >= 0 && lessonIndex < (int) all.size() ? &all[(size_t) lessonIndex] : nullptr;
}

const zb::LessonStep* LessonPlayer::part() const
{
    const auto* current = lesson();
    // stepNumber is 0 until showStep runs, so a lesson with no part on show yields null.
    if (current == nullptr || stepNumber < 1 || stepNumber > (int) current->steps.size())
        return nullptr;
    return &current->steps[(size_t) stepNumber - 1];
}

bool LessonPlayer::canGoNext() const
{
    const auto* current = lesson();
    // False on the last part, where next() would only show that part again.
    return current != nullptr && stepNumber < (int) current->steps.size();
}

void LessonPlayer::start (int index)
{
    const auto& all = zb::lessons();
    // A bad index leaves any running lesson and the saved set untouched.
    if (index < 0 || index >= (int) all.size())
        return;

    // The set from before the first lesson: a second lesson keeps the way back to it.
    if (! savedStateKept)
    {
        savedState = machine.saveSet();
        savedStateKept = true;
    }
    lessonIndex = index;

    // Without its kit the lesson goes on with the sound as it is.
    machine.loadFactoryKit (all[(size_t) index].kit);
    // The chain is switched off, and every sound loses mute and solo, so nothing the user set
    // hides the lesson's sounds.
    machine.setChainOn (false);
    for (int sound = 0; sound < zb::numSounds; ++sound)
    {
        machine.setParameter (zb::voiceParameterId (sound, "mute"), 0.0f);
        machine.setParameter (zb::voiceParameterId (sound, "solo"), 0.0f);
    }
    // Selects the edit slot, which is the same slot showStep writes the lesson's pattern into.
    machine.selectSlot (machine.editSlot());
    showStep (1);
}

void LessonPlayer::showStep (int n)
{
    const auto* current = lesson();
    if (current == nullptr)
        return;
    // back() on part 1 clamps to 1, and next() on the last part clamps to the last. Either way the
    // same state is sent again.
    stepNumber = juce::jlimit (1, (int) current->steps.size(), n);

    // All the parameters are sent again each time, tempo included, because lessonParameters
    // rebuilds them for the whole prefix.
    for (const auto& setting : zb::lessonParameters (*current, stepNumber))
        machine.setParameter (setting.id, setting.value);
    machine.setSlot (machine.editSlot(), zb::lessonPattern (*current, stepNumber));

    const int focus = current->steps[(size_t) stepNumber - 1].focus;
    // A negative focus means the part names no sound.
    if (focus >= 0 && onFocus != nullptr)
        onFocus (focus);
}

void LessonPlayer::keepGroove()
{
    // The machine keeps the lesson's pattern and parameters; only the saved set is dropped.
    end();
}

void LessonPlayer::backToMySet()
{
    if (savedStateKept)
        machine.restoreSet (savedState);
    end();
}

void LessonPlayer::end()
{
    // With the flag cleared, the next start saves the machine's set as it is then.
    savedState.reset();
    savedStateKept = false;
    lessonIndex = -1;
    stepNumber = 0;
}
