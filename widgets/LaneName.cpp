/*
 * Paints a sound's name at the left of its lane and turns clicks into playing, selecting or
 * opening the sound's menu. The output arrow is read from the parameter state on each paint, so it
 * follows the out switch whenever the name repaints.
 */
#include "widgets/LaneName.h"

#include "engine/ParameterTable.h"
#include "widgets/Theme.h"

LaneName::LaneName (SoundView& v, int soundIndex) : view (v), sound (zb::clampSound (soundIndex)) {}

void LaneName::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

bool LaneName::hasOwnOutput() const
{
    const auto* out = view.parameterState().getRawParameterValue (zb::voiceParameterId (sound, "out"));
    // A missing parameter counts as no output of its own. The switch is stored as a float and
    // counts as on above 0.5.
    return out != nullptr && out->load() > 0.5f;
}

void LaneName::paint (juce::Graphics& g)
{
    const auto yellow = juce::Colour (0xffffd21a);
    g.setColour (selected ? yellow : theme::colours::paper);
    g.setFont (theme::font (12.0f));
    g.drawText (view.soundName (sound, true), getLocalBounds().toFloat(), juce::Justification::centredLeft, true);

    if (hasOwnOutput())
    {
        const float w = (float) getWidth(), mid = (float) getHeight() / 2.0f;
        juce::Path arrow;
        arrow.addTriangle (w - 3.0f, mid + 0.5f, w - 8.0f, mid - 3.0f, w - 8.0f, mid + 4.0f);
        g.setColour (yellow);
        g.fillPath (arrow);
    }
}

void LaneName::mouseDown (const juce::MouseEvent& e)
{
    // A popup-menu click neither plays nor selects the sound.
    if (e.mods.isPopupMenu())
    {
        if (onMenu != nullptr)
            onMenu (sound, *this, getLocalBounds());
        return;
    }
    // The sound plays even when no onSelect callback is set.
    view.audition (sound);
    if (onSelect != nullptr)
        onSelect (sound);
}
