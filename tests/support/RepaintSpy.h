#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

// Records the areas a component (and, through it, any of its children) asks to
// have repainted, without a window: the framework hands every repaint of a
// visible component to its cached image first. Install it on a visible
// component; it stays owned by the component.
class RepaintSpy : public juce::CachedComponentImage
{
public:
    static RepaintSpy& installOn (juce::Component& component)
    {
        auto* spy = new RepaintSpy();
        component.setCachedComponentImage (spy);
        return *spy;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}

    bool repainted (juce::Rectangle<int> area) const
    {
        for (const auto& a : areas)
            if (a.intersects (area))
                return true;
        return false;
    }

    void clear() { areas.clear(); }

    std::vector<juce::Rectangle<int>> areas;
};
