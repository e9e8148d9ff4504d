#pragma once

#include "lessons/LessonContent.h"
#include "lessons/LessonMachine.h"

#include <functional>

// Plays the lessons on the machine: choosing one saves the user's whole set (once, however many
// lessons follow), loads the lesson's kit and shows its first part; NEXT and BACK show one part
// more or fewer, each time building the lesson's state again from nothing; at the end the user
// keeps the groove or gets the set back exactly as it was. The saved set lives as long as the
// player. Message thread only.
class LessonPlayer
{
public:
    explicit LessonPlayer (LessonMachine& machine);

    // Starts lesson i of zb::lessons(); nothing for an index outside the list.
    void start (int lesson);

    // Shows parts 1..n of the running lesson (n clamped to its parts); nothing without a lesson.
    void showStep (int n);
    void back() { showStep (stepNumber - 1); }
    void next() { showStep (stepNumber + 1); }

    // Ends the lesson keeping what it built, or giving the saved set back.
    void keepGroove();
    void backToMySet();

    bool isRunning() const;
    int getLessonIndex() const noexcept { return lessonIndex; }
    int getStepNumber() const noexcept { return stepNumber; }
    bool hasSavedState() const noexcept { return savedStateKept; }
    const juce::MemoryBlock& getSavedState() const noexcept { return savedState; }
    // The running lesson and its part on show, or null.
    const zb::Lesson* lesson() const;
    const zb::LessonStep* part() const;

    bool canGoBack() const { return isRunning() && stepNumber > 1; }
    bool canGoNext() const;

    // The sound a part is about, for the editor to select.
    std::function<void (int sound)> onFocus;

private:
    void end();

    LessonMachine& machine;
    int lessonIndex = -1;
    int stepNumber = 0;
    juce::MemoryBlock savedState;
    bool savedStateKept = false;
};
