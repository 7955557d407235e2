/*
 * Sets up and tears down a plug-in instance and answers the host's queries about its name,
 * programs, MIDI, tail and bus layouts. Construction fills the state tree with defaults before the
 * hand-over is attached to it, and starts the message-thread timer last. The editor is built under
 * the state tree's lock, while the layout check depends on nothing but its argument.
 */
#include "processor/SkarnvelAudioProcessor.h"

#include "editor/SkarnvelAudioProcessorEditor.h"
#include "processor/StateTreeAccess.h"

SkarnvelAudioProcessor::SkarnvelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Skarnvel12", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Skarnvel34", juce::AudioChannelSet::stereo(), false)),
      apvts (*this, nullptr, ParameterIDs::treeType, createParameterLayout())
{
    // Until this has run the pointers are null, and raw() dereferences them unchecked.
    bindParameterPointers();

    apvts.state.setProperty (ParameterIDs::currentpreset, 0, nullptr);
    apvts.state.setProperty (ParameterIDs::presetnotes, ParameterIDs::findPropertySpec (ParameterIDs::presetnotes)->defaultText,
                            nullptr);
    apvts.state.setProperty (ParameterIDs::mpemode, 0, nullptr);
    setDefaultStateProperties();
    handover.attach (apvts.state);

    // The call must stay on the left: it also sets dataFolder, which the right side then tests.
    // Factory presets are installed only where a folder was located but holds no preset.
    if (! findPresetsFolder() && dataFolder.isNotEmpty())
        installFactoryPresets();

    // The framework seeds each generator from the clock; re-seeding many more
    // times spreads instances created in quick succession apart.
    for (int i = 0; i < 1000; ++i)
        random.setSeedRandomly();

    handover.clearMeters();
    // At 30 Hz a controller-104 randomise is normally picked up within about 33 ms, well inside
    // the one second the rebuild waits for it.
    messageThreadPoller.startTimerHz (30);
}

SkarnvelAudioProcessor::~SkarnvelAudioProcessor()
{
    // The callback uses the hand-over and the random generator, so it ends before any member is
    // destroyed.
    messageThreadPoller.stopTimer();
}

const juce::String SkarnvelAudioProcessor::getName() const { return "Skarnvel Vonde"; }
void SkarnvelAudioProcessor::releaseResources() {}
double SkarnvelAudioProcessor::getTailLengthSeconds() const { return 1.0; }
bool SkarnvelAudioProcessor::acceptsMidi() const { return true; }
bool SkarnvelAudioProcessor::producesMidi() const { return false; }
bool SkarnvelAudioProcessor::hasEditor() const { return true; }
int SkarnvelAudioProcessor::getNumPrograms() { return 1; }
int SkarnvelAudioProcessor::getCurrentProgram() { return 0; }
void SkarnvelAudioProcessor::setCurrentProgram (int) {}
// The VST3 wrapper publishes this one program to the host; hosts and
// Steinberg's validator refuse a program without a name.
const juce::String SkarnvelAudioProcessor::getProgramName (int) { return getName(); }
void SkarnvelAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* SkarnvelAudioProcessor::createEditor()
{
    // The views and the preset bar read the tree as they are built.
    const StateTreeAccess access (*this);
    return new SkarnvelAudioProcessorEditor (*this, apvts);
}

bool SkarnvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output.isDisabled())
        return false;

    if (output != juce::AudioChannelSet::stereo() && output != juce::AudioChannelSet::quadraphonic())
        return false;

    // Stereo in with stereo out passes; stereo in with quadraphonic out is refused.
    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SkarnvelAudioProcessor();
}
