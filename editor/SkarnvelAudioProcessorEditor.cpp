#include "editor/SkarnvelAudioProcessorEditor.h"

#include <cmath>

#include "editor/Fonts.h"
#include "editor/Palette.h"

namespace
{
    // Where the lights sit on the resonator drawing, one per bar.
    const juce::Rectangle<int> lightBounds[ParameterIDs::numBars] = {
        { 220, 650, 16, 16 }, { 432, 372, 16, 16 }, { 371, 99, 16, 16 }, { 72, 99, 16, 16 }, { 10, 372, 16, 16 }
    };

    const juce::Rectangle<int> infoButtonBounds { 915, 6, 30, 30 };

    // The header's drawing.
    const juce::Rectangle<float> tabStrip { 5.0f, 5.0f, 195.0f, 32.0f };
    const juce::Rectangle<float> driverTabText { 18.0f, 6.0f, 88.0f, 30.0f };
    const juce::Rectangle<float> resonatorTabText { 120.0f, 6.0f, 120.0f, 30.0f };
    const juce::Rectangle<float> tabSeparator { 106.0f, 13.0f, 1.0f, 18.0f };
    const juce::Rectangle<float> mpeButton { 850.0f, 5.0f, 55.0f, 30.0f };
    const juce::Rectangle<float> mpeText { 863.0f, 5.0f, 50.0f, 30.0f };
    constexpr float headerCorner = 8.0f;
    constexpr float headerFontHeight = 18.0f;

    // The bottom of a 60 dB scale: 20 log10 (x) / 60 + 1 for a level x.
    float onSixtyDecibelScale (float level) noexcept
    {
        return 1.0f + 20.0f * std::log10 (level) * 0.0166667f;
    }
}

float SkarnvelAudioProcessorEditor::lightFloor() noexcept { return onSixtyDecibelScale (0.001f); }
float SkarnvelAudioProcessorEditor::lightActive() noexcept { return onSixtyDecibelScale (0.99f); }

SkarnvelAudioProcessorEditor::SkarnvelAudioProcessorEditor (SkarnvelAudioProcessor& owner, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (owner), processor (owner), apvts (state)
{
    // All text drawn with the default font is set in "Gill Sans MT"; where the
    // machine lacks it, its compiled-in look-alike stands in.
    Fonts::installFallbacks();
    auto& defaultLook = juce::LookAndFeel::getDefaultLookAndFeel();
    defaultLook.setDefaultSansSerifTypefaceName (Fonts::sansFamily);

    setResizable (false, false);

    defaultLook.setColour (juce::AlertWindow::backgroundColourId, juce::Colour::fromFloatRGBA (0.1f, 0.1f, 0.1f, 1.0f));
    defaultLook.setColour (juce::TextButton::buttonOnColourId, juce::Colour::fromFloatRGBA (0.22f, 0.22f, 0.23f, 1.0f));
    defaultLook.setColour (juce::TextButton::buttonColourId, juce::Colour::fromFloatRGBA (0.12f, 0.12f, 0.13f, 1.0f));

    for (auto& light : intensityLights)
    {
        addAndMakeVisible (light);
        light.setOpaque (true);
    }

    createAttachments();

    addAndMakeVisible (infoButton);
    infoButton.setOpaque (true);

    // The overlay lies above every other child.
    addChildComponent (infoWindow);
    infoWindow.setPresetsFolder (processor.getDataFolder());

    setSize (editorWidth, editorHeight);

    driverPage = processor.isDriverPageShown();
    updatePageVisibility();

    startTimer (1000 / timerHz);

    refreshControlsFromState();

    apvts.state.addListener (this);
    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
        apvts.addParameterListener (ParameterIDs::id (ParameterIDs::Param (ParameterIDs::eqlowfreq + coordinate)), this);
}

SkarnvelAudioProcessorEditor::~SkarnvelAudioProcessorEditor()
{
    stopTimer();
    apvts.state.removeListener (this);
    for (int coordinate = 0; coordinate < EditorUpdateQueue::numEqCoordinates; ++coordinate)
        apvts.removeParameterListener (ParameterIDs::id (ParameterIDs::Param (ParameterIDs::eqlowfreq + coordinate)), this);

    processor.showDriverPage = driverPage;
}

void SkarnvelAudioProcessorEditor::createAttachments()
{
}

// ---------------------------------------------------------------------------- layout

void SkarnvelAudioProcessorEditor::resized()
{
    layOutPanels();

    for (size_t bar = 0; bar < intensityLights.size(); ++bar)
        intensityLights[bar].setBounds (lightBounds[bar]);

    infoButton.setBounds (infoButtonBounds);
    infoWindow.setBounds (getLocalBounds());
}

void SkarnvelAudioProcessorEditor::layOutPanels()
{
}

// ---------------------------------------------------------------------------- pages

void SkarnvelAudioProcessorEditor::updatePageVisibility()
{
    const bool resonatorPage = ! driverPage;

    for (size_t bar = 0; bar < intensityLights.size(); ++bar)
    {
        auto& light = intensityLights[bar];
        light.setVisible (resonatorPage);

        if (resonatorPage)
        {
            // Activity raised while the lights were hidden is stale: drop it.
            light.intensity = juce::jmax (light.intensity, lightFloor());
            processor.takeBarActivity ((int) bar);
        }
    }

    // The whole editor: the header's tabs change with the page.
    repaint();
}

void SkarnvelAudioProcessorEditor::setPage (bool showDriverPage)
{
    if (driverPage == showDriverPage)
        return;

    driverPage = showDriverPage;
    updatePageVisibility();
}

// ---------------------------------------------------------------------------- header

void SkarnvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    using PaletteColours::grey;

    g.fillAll (palettePanel);

    g.setColour (paletteDark);
    g.fillRoundedRectangle (tabStrip, headerCorner);

    g.setFont (headerFontHeight);
    g.setColour (grey (driverPage ? 0.9f : 0.4f));
    g.drawText ("Driver view", driverTabText, juce::Justification::left, true);
    g.setColour (grey (driverPage ? 0.4f : 0.9f));
    g.drawText ("Resonator", resonatorTabText, juce::Justification::left, true);

    g.setColour (paletteText);
    g.fillRect (tabSeparator);

    g.setColour (mpeMode ? PaletteColours::lightened (paletteDark) : paletteDark);
    g.fillRoundedRectangle (mpeButton, headerCorner);
    g.setColour (mpeMode ? juce::Colours::white : paletteText);
    g.drawText ("MPE", mpeText, juce::Justification::left, true);
}

void SkarnvelAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();

    if (position.y >= headerClickHeight)
        return;

    if (position.x < driverTabRight)
        setPage (true);
    else if (position.x < resonatorTabRight)
        setPage (false);
    else if (position.x > mpeButtonLeft && position.x < mpeButtonRight)
        toggleMpeMode();
}

void SkarnvelAudioProcessorEditor::toggleMpeMode()
{
    mpeMode = ! mpeMode;
    apvts.state.setProperty (ParameterIDs::mpemode, mpeMode ? 1 : 0, nullptr);
    repaint();
    // The sawtooth's controls depend on the mode; the engine is rebuilt in it.
    processor.requestRebuild();
}
