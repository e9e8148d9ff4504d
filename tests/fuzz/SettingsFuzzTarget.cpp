// libFuzzer entry point for the two texts that reach the program from outside besides the plug-in
// state: the settings file, which any program on the machine may have left in any shape, and the
// update service's answer. Besides surviving any input it checks that whatever is read can be written
// and read back, and that a release that passed the checks stays readable once stored in the settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/SafeXmlReader.h"
#include "storage/Settings.h"
#include "storage/UpdateCheck.h"

namespace
{
void check (bool condition)
{
    if (! condition)
        std::abort();
}

std::unique_ptr<juce::XmlElement> writtenAndReadBack (const juce::XmlElement& root)
{
    juce::MemoryOutputStream out;
    root.writeTo (out, juce::XmlElement::TextFormat());
    return zb::parseSettings (out.getData(), out.getDataSize());
}

void readAsSettings (const std::uint8_t* data, std::size_t size)
{
    const auto root = zb::parseSettings (data, size);
    if (root == nullptr)
        return;
    const auto again = writtenAndReadBack (*root);
    check (again != nullptr && again->isEquivalentTo (root.get(), false));
}

void readAsAnswer (const std::uint8_t* data, std::size_t size)
{
    using zb::updates::Release;
    const auto answer = zb::updates::parseAnswer (200, std::string_view (reinterpret_cast<const char*> (data), size));
    check (answer.ok || answer.release == Release {});
    check (zb::updates::checked (answer.release) == answer.release);

    // What is shown at the next start comes back out of the settings file unchanged.
    juce::XmlElement root ("ZB_SETTINGS");
    root.setAttribute ("latestVersion", answer.release.version);
    root.setAttribute ("latestPage", answer.release.page);
    root.setAttribute ("latestMac", answer.release.mac);
    root.setAttribute ("latestWindows", answer.release.windows);
    const auto stored = writtenAndReadBack (root);
    check (stored != nullptr);
    check (Release { stored->getStringAttribute ("latestVersion"), stored->getStringAttribute ("latestPage"),
                     stored->getStringAttribute ("latestMac"), stored->getStringAttribute ("latestWindows") }
           == answer.release);
}

// Two version texts, split at the first line feed: the comparison is an order.
void compareAsVersions (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    if (size > 4096 || ! zb::isValidUtf8 (text, size) || std::string_view (text, size).find ('\0') != std::string_view::npos)
        return;
    const auto both = juce::String::fromUTF8 (text, (int) size);
    const auto a = both.upToFirstOccurrenceOf ("\n", false, false), b = both.fromFirstOccurrenceOf ("\n", false, false);

    using zb::updates::compareVersions;
    const int c = compareVersions (a, b);
    check (c >= -1 && c <= 1 && compareVersions (b, a) == -c && compareVersions (a, a) == 0);
}
// A redirect's "Location": one that is followed stays on the service's host, as the network library
// itself reads the address, and is followed again from where it leads.
void followAsRedirect (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    if (size > 4096 || ! zb::isValidUtf8 (text, size) || std::string_view (text, size).find ('\0') != std::string_view::npos)
        return;
    const auto location = juce::String::fromUTF8 (text, (int) size);
    const juce::String service ("https://quaverline.com");

    const auto followed = zb::updates::redirectTarget (service + "/wp-json/qvl/v1/latest", location, service);
    if (followed.isEmpty())
        return;
    check (juce::URL (followed).getDomain().equalsIgnoreCase ("quaverline.com"));
    check (zb::updates::redirectTarget (followed, followed, service) == followed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;

    readAsSettings (data, size);
    readAsAnswer (data, size);
    compareAsVersions (data, size);
    followAsRedirect (data, size);
    return 0;
}
