#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Runs the message loop until `done` holds or the time is up; says whether it holds. For what
// arrives asynchronously: menus, dialogs, change messages and answers from other threads.
inline bool runUntil (const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return done();
}
