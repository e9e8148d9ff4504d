/*
 * Holds one atomic value per parameter-table row, indexed by row, and mirrors them into a
 * "ZUMBREL" state tree. copy writes the held values into the tree before handing out a deep copy.
 * replace adopts a tree, takes its values, then writes the held ones back, so the tree's stored
 * values and the atomics agree afterwards. Every change passes through setNormalised, which snaps
 * the value through its row and raises the change count.
 */
#include "engine/OwnedParameters.h"
#include "engine/StateKeys.h"

namespace zb
{
OwnedParameters::OwnedParameters()
{
    const auto& table = ParameterTable::get();
    values = std::make_unique<std::atomic<float>[]> ((size_t) table.size());
    for (int i = 0; i < table.size(); ++i)
        values[(size_t) i].store (table.row (i).heldDefault());

    stateTree = juce::ValueTree ("ZUMBREL");
    writeValuesTo (stateTree);
}

juce::ValueTree OwnedParameters::copy()
{
    writeValuesTo (stateTree);
    return stateTree.createCopy();
}

void OwnedParameters::replace (const juce::ValueTree& newTree)
{
    // A juce::ValueTree assignment shares the given tree rather than copying it, so the children
    // that writeValuesTo adds or rewrites also appear in the caller's tree.
    stateTree = newTree;
    takeValuesFrom (stateTree);
    writeValuesTo (stateTree);
}

std::atomic<float>* OwnedParameters::rawValue (const juce::String& id) const
{
    const int index = ParameterTable::get().indexOf (id);
    return index >= 0 ? &values[(size_t) index] : nullptr;
}

// Expects a valid row index; setValue and resetToDefault only call it once indexOf has found the
// id.
void OwnedParameters::setNormalised (int index, float normalised)
{
    values[(size_t) index].store (ParameterTable::get().row (index).heldValueAfterSetting (normalised));
    // The release increment pairs with the acquire load in ParameterHandles::changedSince, so a
    // reader that sees the new count also sees the value stored above.
    changes.fetch_add (1, std::memory_order_release);
}

void OwnedParameters::setValue (const juce::String& id, float value)
{
    const int index = ParameterTable::get().indexOf (id);
    if (index >= 0)
        setNormalised (index, ParameterTable::get().row (index).toNormalised (value));
}

void OwnedParameters::resetToDefault (const juce::String& id)
{
    const int index = ParameterTable::get().indexOf (id);
    if (index >= 0)
        setNormalised (index, ParameterTable::get().row (index).defaultNormalised());
}

void OwnedParameters::takeValuesFrom (const juce::ValueTree& state)
{
    const auto& table = ParameterTable::get();
    for (const auto& child : state)
    {
        if (! child.hasType (keys::param))
            continue;
        const int index = table.indexOf (child[keys::id].toString());
        if (index < 0)
            continue;
        const auto& row = table.row (index);
        // A child with no value property reads as the row's default, converted back to own units.
        const float value = (float) child.getProperty (keys::value, row.fromNormalised (row.defaultNormalised()));
        // An unchanged value is left alone, as the plug-in's parameter state leaves it.
        if (value != values[(size_t) index].load())
            setNormalised (index, row.toNormalised (value));
    }
}

void OwnedParameters::writeValuesTo (juce::ValueTree& state) const
{
    const auto& table = ParameterTable::get();
    // Slots are indexed by row, so when several children share an id, the later one overwrites the
    // slot and the last child wins.
    std::vector<juce::ValueTree> children ((size_t) table.size());
    for (const auto& child : state)
        if (child.hasType (keys::param))
            if (const int index = table.indexOf (child[keys::id].toString()); index >= 0)
                children[(size_t) index] = child;

    for (int i = 0; i < table.size(); ++i)
    {
        auto child = children[(size_t) i];
        const float held = values[(size_t) i].load();
        if (! child.isValid())
        {
            child = juce::ValueTree (keys::param);
            child.setProperty (keys::id, table.row (i).id, nullptr);
            state.appendChild (child, nullptr);
        }
        else if (child.hasProperty (keys::value) && (float) child[keys::value] == held)
        {
            continue;
        }
        child.setProperty (keys::value, held, nullptr);
    }
}
} // namespace zb
