#pragma once

#include "PluginLoader.h"

#include <gtest/gtest.h>

namespace zbhost
{
// One plug-in format the same checks run against.
struct Format
{
    const char* name;
    LoadedPlugin (*load)();
    // JUCE's LV2 host lists the patch parameters in the order lilv hands them over, sorted by
    // parameter URI (so by id), not in the plug-in's layout order.
    bool listsParametersInLayoutOrder;
};

inline const Format vst3Format { "VST3", loadVst3, true };
inline const Format lv2Format { "LV2", loadLv2, false };

// Lets gtest and ctest show the format's name instead of the structure's bytes.
inline void PrintTo (const Format& format, std::ostream* os) { *os << format.name; }

inline std::string formatName (const testing::TestParamInfo<Format>& info) { return info.param.name; }

// Loads the format's plug-in or fails the test with the host's error text.
#define ZB_LOAD_OR_FAIL(var, format)                                                  \
    auto var = (format).load();                                                       \
    ASSERT_TRUE (var) << (format).name << ": " << var.error.toStdString()
} // namespace zbhost
