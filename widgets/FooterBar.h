#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "storage/UpdateCheck.h"

#include <functional>

// The thin strip along the bottom of the machine: the product line with a link to the maker's site
// and a MENU key; while a newer version is known, a banner naming it with WHAT'S NEW, DOWNLOAD and
// X (skip this version) instead.
class FooterBar : public juce::Component
{
public:
    FooterBar();

    // A release with a version turns the footer into the banner; an empty one turns it back.
    void setRelease (const zb::updates::Release& release);
    const zb::updates::Release& getRelease() const noexcept { return release; }
    bool isBanner() const noexcept { return release.version.isNotEmpty(); }

    // MENU was clicked; X was clicked for this version (the banner is already gone).
    std::function<void()> onMenu;
    std::function<void (const juce::String& version)> onSkip;

    // Where each key leads: the maker's site, the release's page, the installer for this computer.
    juce::URL siteLink() const;
    juce::URL whatsNewLink() const;
    juce::URL downloadLink() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    static juce::String productLine();
    juce::String headline() const;
    static juce::String bannerText();

private:
    void skip();

    zb::updates::Release release;
    juce::TextButton siteButton, menuButton { "MENU" }, whatsNewButton { "WHAT'S NEW" }, downloadButton { "DOWNLOAD" },
        skipButton { "X" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterBar)
};
