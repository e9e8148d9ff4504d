#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// Holds the message thread still, between two of its messages, while a host's own thread works
// on the instance. Hosts call the state functions, and create and destroy instances, from worker
// threads; the state tree, the parameter state's timer and the editor live on the message thread.
// On the message thread itself, or with no message manager, it holds nothing.
namespace zb
{
class MessageThreadHold
{
public:
    enum class Start { holding, released };

    explicit MessageThreadHold (Start start = Start::holding)
    {
        if (start == Start::holding)
            take();
    }

    void take()
    {
        auto* manager = juce::MessageManager::getInstanceWithoutCreating();
        if (! lock.has_value() && manager != nullptr && ! manager->isThisTheMessageThread()
            && ! manager->currentThreadHasLockedMessageManager())
            lock.emplace();
    }

    void release() { lock.reset(); }

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
} // namespace zb
