#pragma once

#include <juce_events/juce_events.h>

// Counts a broadcaster's change messages once the message loop has delivered them.
struct ChangeCounter : juce::ChangeListener
{
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int delivered()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return count;
    }
    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
