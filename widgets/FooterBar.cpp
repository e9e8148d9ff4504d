/*
 * Shows one of two rows, chosen by whether the release has a version. resized shows either the
 * site and MENU keys or the WHAT'S NEW, DOWNLOAD and X keys, and places them from the right edge.
 * paint writes the product line, or the headline and the banner text in the room left of the
 * leftmost banner key. The link keys hand their URL to desktop::openLink. skip clears the release
 * before it reports the skipped version.
 */
#include "widgets/FooterBar.h"

#include "widgets/DesktopLauncher.h"
#include "widgets/ProductInfo.h"
#include "widgets/Theme.h"

namespace
{
constexpr int menuWidth = 58, siteWidth = 132, skipWidth = 30, downloadWidth = 92, whatsNewWidth = 100, gap = 6;

// Lays keys out from the right edge leftwards, each as wide as asked or as what is left.
struct FromTheRight
{
    // right is where the next key's right edge goes; it moves left after each key by its width
    // plus the gap.
    int right, y, h;

    void place (juce::Component& key, int width)
    {
        // A key gets no more than is left. With right at 40, a key asking 92 gets 40, and right
        // then becomes max(0, 40 - 40 - 6) = 0, so any later key gets zero width.
        const int w = juce::jmax (0, juce::jmin (width, right));
        key.setBounds (right - w, y, w, h);
        right = juce::jmax (0, right - w - gap);
    }
};

// Returns the first non-empty text as a link, else the maker's site. For example, an empty mac
// link with a page set gives the page.
juce::URL linkOr (const juce::String& first, const juce::String& second = {})
{
    for (const auto& text : { first, second })
        if (text.isNotEmpty())
            return juce::URL (text);
    return juce::URL (product::makerSite);
}
} // namespace

FooterBar::FooterBar()
{
    siteButton.setButtonText (juce::String (product::makerSiteName).toUpperCase());
    siteButton.setTooltip ("More devices, sample packs and courses by Quaverline");
    siteButton.onClick = [this] { desktop::openLink (siteLink()); };

    menuButton.setTooltip ("Check for updates (now, or by itself at start), and the Quaverline web site");
    menuButton.onClick = [this]
    {
        if (onMenu != nullptr)
            onMenu();
    };

    whatsNewButton.setTooltip ("What's new, on " + juce::String (product::makerSiteName));
    whatsNewButton.onClick = [this] { desktop::openLink (whatsNewLink()); };

    downloadButton.getProperties().set ("accent", true);
   #if JUCE_MAC || JUCE_WINDOWS
    downloadButton.setTooltip ("Download the installer for this computer: install it over this version, your kits, "
                               "presets and sets stay");
   #else
    downloadButton.setTooltip ("The new version's page, with its downloads: install it over this version, your kits, "
                               "presets and sets stay");
   #endif
    downloadButton.onClick = [this] { desktop::openLink (downloadLink()); };

    skipButton.setTooltip ("Skip this version");
    skipButton.onClick = [this] { skip(); };

    // addChildComponent adds the keys hidden; resized decides which ones show.
    for (auto* key : { &siteButton, &menuButton, &whatsNewButton, &downloadButton, &skipButton })
    {
        key->getProperties().set ("fontSize", 9.5);
        addChildComponent (*key);
    }
    siteButton.setComponentID ("site");
    menuButton.setComponentID ("menu");
    whatsNewButton.setComponentID ("whatsNew");
    downloadButton.setComponentID ("download");
    skipButton.setComponentID ("skip");
    // Run once here so the keys show and sit correctly for the empty release before any
    // setRelease.
    resized();
}

void FooterBar::setRelease (const zb::updates::Release& newRelease)
{
    release = newRelease;
    // resized must run because the change of banner swaps which keys are visible as well as where
    // they sit.
    resized();
    repaint();
}

juce::URL FooterBar::siteLink() const { return juce::URL (product::makerSite); }
juce::URL FooterBar::whatsNewLink() const { return linkOr (release.page); }

juce::URL FooterBar::downloadLink() const
{
    // Installers are offered for macOS and Windows; on any other system the release's page says
    // what there is.
   #if JUCE_MAC
    return linkOr (release.mac, release.page);
   #elif JUCE_WINDOWS
    return linkOr (release.windows, release.page);
   #else
    return linkOr (release.page);
   #endif
}

void FooterBar::skip()
{
    // The version is copied before setRelease({}) empties it. That way onSkip still gets it, and
    // the banner is already gone when the callback runs.
    const auto version = release.version;
    setRelease ({});
    if (onSkip != nullptr)
        onSkip (version);
}

juce::String FooterBar::productLine()
{
    return "ZUMBREL " + juce::String (product::version) + "   BY QUAVERLINE";
}

juce::String FooterBar::headline() const
{
    return "ZUMBREL " + release.version + " IS AVAILABLE";
}

juce::String FooterBar::bannerText()
{
    return "A free update: install it over this version, your kits, presets and sets stay.";
}

void FooterBar::resized()
{
    const bool banner = isBanner();
    for (auto* key : { &siteButton, &menuButton })
        key->setVisible (! banner);
    for (auto* key : { &whatsNewButton, &downloadButton, &skipButton })
        key->setVisible (banner);

    // y 1 and height minus 2 leave a 1 px margin above and below each key.
    FromTheRight row { juce::jmax (0, getWidth()), 1, juce::jmax (getHeight() - 2, 0) };
    if (banner)
    {
        row.place (skipButton, skipWidth);
        row.place (downloadButton, downloadWidth);
        row.place (whatsNewButton, whatsNewWidth);
    }
    else
    {
        row.place (menuButton, menuWidth);
        row.place (siteButton, siteWidth);
    }
}

void FooterBar::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    if (! isBanner())
    {
        g.setFont (theme::font (9.0f));
        g.setColour (juce::Colour (0xff8a8a8f));
        g.drawText (productLine(), juce::Rectangle<float> (8.0f, 0.0f, juce::jmax (0.0f, (float) getWidth() - 8.0f), h),
                    juce::Justification::centredLeft, false);
        return;
    }

    // m is the left edge of the leftmost banner key. Text normally starts at 8, but starts at m -
    // 10 when that key is closer than 18 px to the left. room ends the text 10 px short of the
    // key: with m at 300, t is 8, room is 282 and the text ends at 290.
    const float m = (float) whatsNewButton.getX();
    const float t = m < 18.0f ? m - 10.0f : 8.0f;
    const float room = juce::jmax (m - 18.0f, 0.0f);

    const auto headlineFont = theme::font (11.0f);
    const auto title = headline();
    // The headline gets its own width plus 16 px, capped at room; the banner text gets whatever is
    // left of room.
    const float u = juce::jmin (room, headlineFont.getStringWidthFloat (title) + 16.0f);
    g.setFont (headlineFont);
    g.setColour (theme::colours::accent);
    g.drawText (title, juce::Rectangle<float> (t, 0.0f, u, h), juce::Justification::centredLeft, false);

    g.setFont (theme::font (10.0f));
    g.setColour (juce::Colour (0xffd8d7d2));
    // One line only, squeezed to at most 80% of its width before it is cut short.
    g.drawFittedText (bannerText(), juce::Rectangle<float> (t + u, 0.0f, room - u, h).toNearestInt(),
                      juce::Justification::centredLeft, 1, 0.8f);
}
