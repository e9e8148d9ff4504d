/*
 * A component that lists the lessons, offers BACK, NEXT, keep, back-to-my-set and close buttons,
 * and shows the current part's text. Every button forwards to lessonPlayer and then calls
 * changed(), which refreshes toggle and enabled states and repaints. The dark background is cached
 * and the cache is cleared on each resize. Each paint draws either the running lesson with its
 * progress dots or the introduction on top of it. onSelect and onClose are optional callbacks,
 * each checked for null before it is called.
 */
#include "lessons/LessonPanel.h"

#include "widgets/Theme.h"

namespace
{
const juce::Colour heading { 0xffffd21a };
const juce::Colour subdued { 0xff9a9aa0 };
const juce::Colour partText { 0xffc8c8cc };
const juce::Colour introText { 0xffd0d0d4 };

// The next box of a column of text: at most `height` of what is left of the area.
juce::Rectangle<float> nextBox (juce::Rectangle<float>& area, float height)
{
    // Taking the smaller of height and what is left means a used-up area hands out zero-height
    // boxes instead of reaching outside it.
    return area.removeFromTop (std::min (height, area.getHeight()));
}

void line (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, float size, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (theme::font (size));
    g.drawText (text, box, juce::Justification::centredLeft, true);
}

// A paragraph in the rest of the area: from the top left, at most four lines, never squeezed.
void paragraph (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (theme::font (14.0f));
    // A minimum horizontal scale of 1.0 stops the font from being narrowed to fit. Text beyond
    // four lines is not shown in full.
    g.drawFittedText (text, box.toNearestInt(), juce::Justification::topLeft, 4, 1.0f);
}
} // namespace

LessonPanel::LessonPanel (LessonMachine& machine) : lessonPlayer (machine)
{
    setOpaque (true);
    // The player's focus changes are forwarded as sound indices to onSelect, when one is set.
    lessonPlayer.onFocus = [this] (int sound)
    {
        if (onSelect != nullptr)
            onSelect (sound);
    };

    const auto& all = zb::lessons();
    for (int i = 0; i < (int) all.size(); ++i)
    {
        const auto& lesson = all[(size_t) i];
        auto* b = lessonButtons.add (new juce::TextButton (lesson.title));
        b->getProperties().set ("fontSize", 9.5);
        b->setTooltip (lesson.line.toLowerCase() + " (loads the " + lesson.kit + " kit)");
        // Capturing i by value ties each button to its own position in lessons(), which is the
        // index start() takes.
        b->onClick = [this, i]
        {
            lessonPlayer.start (i);
            changed();
        };
        addAndMakeVisible (b);
    }

    // Each fixed button is paired with its tooltip and action in a table, so the loop below wires
    // them all in the same way.
    struct Key
    {
        juce::TextButton& button;
        const char* tooltip;
        std::function<void()> action;
    };
    const Key keys[] {
        { backButton, "Take the last part off again", [this] { lessonPlayer.back(); changed(); } },
        { nextButton, "The next part, and why it's there", [this] { lessonPlayer.next(); changed(); } },
        { keepButton, "End the lesson and keep this groove (and its kit) to play on with", [this]
          {
              // changed() runs before onClose, so the buttons show the ended lesson before the
              // panel is hidden.
              lessonPlayer.keepGroove();
              changed();
              if (onClose != nullptr)
                  onClose();
          } },
        { mySetButton, "End the lesson and put everything back as it was before: your patterns, kit and knobs", [this]
          {
              lessonPlayer.backToMySet();
              changed();
              if (onClose != nullptr)
                  onClose();
          } },
        { closeButton, "Hide the lessons (a lesson you're in waits for you)", [this]
          {
              if (onClose != nullptr)
                  onClose();
          } },
    };
    for (const auto& key : keys)
    {
        key.button.getProperties().set ("fontSize", 10.0);
        key.button.setTooltip (key.tooltip);
        key.button.onClick = key.action;
        addAndMakeVisible (key.button);
    }
    nextButton.getProperties().set ("accent", true);

    updateButtons();
}

// Finds a button by its text, checking the fixed buttons first and then the lesson buttons. Where
// two share a text, the first match wins, and when none matches it falls back to closeButton.
juce::TextButton& LessonPanel::button (const juce::String& text)
{
    for (auto* b : { &backButton, &nextButton, &keepButton, &mySetButton, &closeButton })
        if (b->getButtonText() == text)
            return *b;
    for (auto* b : lessonButtons)
        if (b->getButtonText() == text)
            return *b;
    return closeButton;
}

void LessonPanel::showStep (int n)
{
    lessonPlayer.showStep (n);
    changed();
}

void LessonPanel::changed()
{
    updateButtons();
    repaint();
}

void LessonPanel::updateButtons()
{
    for (int i = 0; i < lessonButtons.size(); ++i)
        lessonButtons[i]->setToggleState (i == lessonPlayer.getLessonIndex(), juce::dontSendNotification);
    backButton.setEnabled (lessonPlayer.canGoBack());
    nextButton.setEnabled (lessonPlayer.canGoNext());
    keepButton.setEnabled (lessonPlayer.isRunning());
    mySetButton.setEnabled (lessonPlayer.hasSavedState());
}

//==============================================================================
void LessonPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int count = lessonButtons.size();
    // Lesson buttons sit in two columns, rows = ceil(count / 2). Row height fits the height minus
    // 40, capped at 30. For example, 7 lessons at h = 200 give 4 rows, and 160 / 4 = 40 is capped
    // to 30.
    const int rows = (count + 1) / 2;
    const int r = std::min ((h - 40) / std::max (rows, 1), 30);
    for (int i = 0; i < count; ++i)
        lessonButtons[i]->setBounds (i % 2 == 0 ? 16 : 145, 34 + r * (i / 2), 123, r - 5);

    closeButton.setBounds (w - 42, 10, 26, 20);

    // BACK and NEXT on top, the two ways out below, each cut to what the height leaves.
    const int a = h - 52;
    // Each height takes at most its size from what the one before it left. For example, at h =
    // 200: a = 148, b1 = 34, rest = 114, gap = 34, b3 = 28, e = 52, gap2 = 8, and my-set gets 28.
    const int b1 = std::min (a, 34);
    backButton.setBounds (w - 268, 40, 122, b1);
    nextButton.setBounds (w - 138, 40, 122, b1);
    const int rest = a - b1;
    const int gap = std::min (rest, 34);
    const int b3 = std::min (rest - gap, 28);
    keepButton.setBounds (w - 268, 40 + b1 + gap, 252, b3);
    const int e = rest - gap - b3;
    const int gap2 = std::min (e, 8);
    mySetButton.setBounds (w - 268, 40 + b1 + gap + b3 + gap2, 252, std::min (e - gap2, 28));

    // The cached background was painted for the old size, so it is dropped here.
    cachedBackground.clear();
}

juce::Rectangle<float> LessonPanel::displayArea() const
{
    // Leaves 288 pixels on the left for the lesson buttons and 294 on the right for the navigation
    // buttons.
    return { 288.0f, 10.0f, (float) getWidth() - 582.0f, (float) getHeight() - 20.0f };
}

juce::Rectangle<float> LessonPanel::textArea() const
{
    // Sits inside the display, and its width and height are clamped at zero when the panel is too
    // small.
    return { 300.0f, 18.0f, std::max (0.0f, (float) getWidth() - 606.0f), std::max (0.0f, (float) getHeight() - 36.0f) };
}

juce::Rectangle<float> LessonPanel::progressDot (int k) const
{
    const auto* lesson = lessonPlayer.lesson();
    const int count = lesson != nullptr ? (int) lesson->steps.size() : 0;
    // Dots are right-aligned, 18 pixels apart, with the last one (k = count - 1) at width - 68.
    // For example, with 5 parts, dot 0 sits at width - 140.
    return { (float) (getWidth() - 50 - 18 * (count - k)), 14.0f, 11.0f, 11.0f };
}

void LessonPanel::paint (juce::Graphics& g)
{
    // paintBackground is handed to the cache for drawing the background at this size.
    cachedBackground.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& pg) { paintBackground (pg); });
    if (lessonPlayer.isRunning())
        paintLesson (g);
    else
        paintIntroduction (g);
}

void LessonPanel::paintBackground (juce::Graphics& g) const
{
    PanelBackground::paintDarkPanel (g, getLocalBounds().toFloat());

    g.setColour (juce::Colour (0xffd8d8dc));
    g.setFont (theme::font (14.0f));
    g.drawText ("LESSONS", juce::Rectangle<float> (16.0f, 9.0f, 200.0f, 20.0f), juce::Justification::centredLeft, true);
    theme::drawDisplay (g, displayArea());
}

void LessonPanel::paintLesson (juce::Graphics& g) const
{
    // Both pointers are dereferenced without a check, so this is only called while isRunning() is
    // true, as paint does.
    const auto& lesson = *lessonPlayer.lesson();
    const auto& part = *lessonPlayer.part();
    const int count = (int) lesson.steps.size();

    auto area = textArea();
    line (g, lesson.title, nextBox (area, 26.0f), 22.0f, heading);
    line (g, lesson.line, nextBox (area, 16.0f), 9.5f, subdued);
    // Spacers: these boxes are taken from the area only to leave a gap.
    nextBox (area, 10.0f);
    line (g, "STEP " + juce::String (lessonPlayer.getStepNumber()) + " OF " + juce::String (count) + "  /  " + part.title,
          nextBox (area, 20.0f), 13.5f, theme::colours::paper);
    nextBox (area, 4.0f);
    paragraph (g, part.text, area, partText);

    for (int k = 0; k < count; ++k)
    {
        const auto dot = progressDot (k);
        // Dots before the current step number are filled. For example, at step 2, dots 0 and 1 are
        // filled.
        if (k < lessonPlayer.getStepNumber())
        {
            g.setColour (heading);
            g.fillEllipse (dot);
            continue;
        }
        g.setColour (juce::Colour (0xff2e2e34));
        g.fillEllipse (dot);
        g.setColour (juce::Colour (0xff6a6a72));
        // The 0.5 inset and 10-pixel size keep the 1-pixel outline inside the 11-pixel dot.
        g.drawEllipse (dot.getX() + 0.5f, dot.getY() + 0.5f, 10.0f, 10.0f, 1.0f);
    }
}

void LessonPanel::paintIntroduction (juce::Graphics& g) const
{
    auto area = textArea();
    line (g, "FAMOUS GROOVES, ONE SOUND AT A TIME", nextBox (area, 28.0f), 20.0f, heading);
    nextBox (area, 10.0f);
    paragraph (g, zb::lessonsIntroduction(), area, introText);
}
