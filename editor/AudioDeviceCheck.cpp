/*
 * Keeps one installable check in a function-local static; with none installed, isOpen answers
 * true.
 */
#include "editor/AudioDeviceCheck.h"

namespace audiodevice
{
namespace
{
std::function<bool()>& check()
{
    static std::function<bool()> installed;
    return installed;
}
} // namespace

void setCheck (std::function<bool()> isOpen)
{
    check() = std::move (isOpen);
}

bool isOpen()
{
    return check() == nullptr || check()();
}
} // namespace audiodevice
