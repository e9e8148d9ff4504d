#pragma once

#include <functional>

// In the standalone application the editor asks the application whether the computer's audio
// device is open: without one nothing calls the processor, so play would light and nothing move.
// Plug-ins and tests that set no check count the device as open.
namespace audiodevice
{
void setCheck (std::function<bool()> isOpen);
bool isOpen();
} // namespace audiodevice
