// A small command-line host: loads the built VST3 bundle through the
// framework's VST3 hosting, plays a standard MIDI file (or a short built-in
// phrase) at a chosen rate and block size, and writes the first two (or all
// four) output channels to a WAV file.

#include <cstdio>
#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include "tools/render/EditorScreenshot.h"
#include "tools/render/HostedPluginState.h"
#include "tools/render/SampleAccurateHost.h"

namespace
{
    // A path given on the command line, taken from where the tool was started.
    juce::File fileFromArgument (const juce::String& path)
    {
        // An absolute path comes back as it is; only a relative one is joined to the working
        // directory.
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Filled by parse and only read afterwards; whatever the command line leaves out keeps the
    // default given here.
    struct Options
    {
        juce::String plugin;
        juce::String midiFile;
        juce::String output = "skarnvel.wav";
        double rate = 48000.0;
        int block = 512;
        int excitationType = 0;  // 0: as the plug-in's state has it
        int channels = 2;
        double tail = 3.0;       // seconds after the last event
        // A negative value means no restore at all.
        double restoreAt = -1.0; // seconds; the host saves and restores the state there
        juce::String editorPng;  // instead of rendering: a picture of the editor
        // Checked by parse only when editorPng is set; a render ignores it.
        juce::String page = "resonator";
        double after = 2.0;
    };

    void printUsage()
    {
        std::puts ("usage: skarnvel_render --plugin \"path/Skarnvel Vonde.vst3\" [--midi file.mid] [--out out.wav]\n"
                   "                       [--rate 44100|48000|88200|96000] [--block N] [--type 1..5]\n"
                   "                       [--channels 2|4] [--tail seconds] [--restore-at seconds]\n"
                   "       skarnvel_render --editor-png out.png [--page driver|resonator] [--after seconds] [--type 1..5]\n"
                   "Without --midi a short built-in phrase is played. --type sets the excitation\n"
                   "(1 sawtooth, 2 plucked string, 3 bowed string, 4 pitched bar, 5 strikers).\n"
                   "--restore-at saves the plug-in's state and restores it at that time, as a\n"
                   "host's undo does while playing; the model is rebuilt there.\n"
                   "--editor-png opens the editor in a window (an X display is needed; see\n"
                   "tools/with-display.sh), plays a held chord and saves the window after --after seconds.");
    }

    // Walks the arguments in pairs of name and value, starting at 1 because args[0] is the program
    // itself. An unknown name ends it with false, upon which main prints the usage.
    bool parse (const juce::StringArray& args, Options& options)
    {
        for (int i = 1; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // Looked up before it is known whether the name is valid. A name at the very end gets
            // an empty string, which reads as 0 for a number: a closing --rate gives 0.0 and is
            // refused by the last check.
            const auto value = i + 1 < args.size() ? args[i + 1] : juce::String();
            // Moves i past the value, so that the loop does not take the value for the next option
            // name.
            const auto takes = [&] { ++i; return value; };

            if (arg == "--plugin")        options.plugin = takes();
            else if (arg == "--midi")     options.midiFile = takes();
            else if (arg == "--out")      options.output = takes();
            else if (arg == "--rate")     options.rate = takes().getDoubleValue();
            else if (arg == "--block")    options.block = takes().getIntValue();
            else if (arg == "--type")     options.excitationType = takes().getIntValue();
            else if (arg == "--channels") options.channels = takes().getIntValue() == 4 ? 4 : 2;
            else if (arg == "--tail")     options.tail = takes().getDoubleValue();
            else if (arg == "--restore-at") options.restoreAt = takes().getDoubleValue();
            else if (arg == "--editor-png") options.editorPng = takes();
            else if (arg == "--page")     options.page = takes();
            else if (arg == "--after")    options.after = takes().getDoubleValue();
            else return false;
        }

        // A picture needs no plug-in path, block size or rate, so only its own options are
        // checked.
        if (options.editorPng.isNotEmpty())
            return (options.page == "driver" || options.page == "resonator") && options.after >= 0.0;

        // The render loop advances by the block size and would stand still at 0.
        return options.plugin.isNotEmpty() && options.block > 0 && options.rate > 0.0;
    }

    // A two-bar phrase: a rising arpeggio, a held chord, then a low note that
    // lands on the bars the strikers play (notes 36..65).
    juce::MidiMessageSequence builtInPhrase (double rate)
    {
        juce::MidiMessageSequence sequence;
        // Timestamps are in samples, the unit readMidiFile delivers too: at 48000 Hz the second
        // note, at 0.25 s, starts at 12000.
        const auto at = [rate] (double seconds) { return seconds * rate; };
        const int arpeggio[] = { 48, 52, 55, 60, 64, 55 };

        for (int i = 0; i < 6; ++i)
        {
            // Velocity climbs from 70 to 110 in steps of 8. Each note ends 0.03 s before the next
            // begins, so the arpeggio's notes do not overlap.
            sequence.addEvent (juce::MidiMessage::noteOn (1, arpeggio[i], (juce::uint8) (70 + 8 * i)), at (0.25 * i));
            sequence.addEvent (juce::MidiMessage::noteOff (1, arpeggio[i]), at (0.25 * i + 0.22));
        }

        for (const int note : { 53, 57, 60, 65 })
        {
            sequence.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 96), at (1.6));
            sequence.addEvent (juce::MidiMessage::noteOff (1, note), at (2.8));
        }

        sequence.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 110), at (3.0));
        sequence.addEvent (juce::MidiMessage::noteOff (1, 41), at (3.6));
        sequence.updateMatchedPairs();
        return sequence;
    }

    // Merges all tracks into one sequence timed in samples. False means that the file could not be
    // opened or parsed; the sequence is untouched then.
    bool readMidiFile (const juce::File& file, double rate, juce::MidiMessageSequence& sequence)
    {
        juce::FileInputStream stream (file);
        juce::MidiFile midi;
        if (! stream.openedOk() || ! midi.readFrom (stream))
            return false;

        // Has to come before the merge, since it converts the tracks held by the MidiFile,
        // following the file's tempo changes. An event at 1.5 s then becomes sample 72000 at 48000
        // Hz.
        midi.convertTimestampTicksToSeconds();
        for (int track = 0; track < midi.getNumTracks(); ++track)
            sequence.addSequence (*midi.getTrack (track), 0.0);

        // Seconds to samples.
        for (auto* event : sequence)
            event->message.setTimeStamp (event->message.getTimeStamp() * rate);

        // The render loop goes through the events once with an index that only moves forward, so
        // they must be in time order across the tracks.
        sequence.sort();
        return true;
    }

    // Writes the number into the "etype" attribute of the plug-in's own state. A failure is only
    // reported: the render goes on with the type the state already had.
    void setExcitationType (juce::AudioPluginInstance& instance, int type)
    {
        if (! editHostedPluginState (instance, [type] (juce::XmlElement& state) { state.setAttribute ("etype", type); }))
            std::fprintf (stderr, "could not set the excitation type through the plug-in's state\n");
    }

    // Loads, configures and prepares the plug-in, renders everything into memory and writes the
    // file at the end. The result is the exit code: 0 for a written file, 1 for a failure that
    // stopped the run.
    int run (const Options& options)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        // A bundle can hold several plug-ins; the first one found is used.
        format.findAllTypesForFile (types, fileFromArgument (options.plugin).getFullPathName());
        if (types.isEmpty())
        {
            std::fprintf (stderr, "no VST3 plug-in found in %s\n", options.plugin.toRawUTF8());
            return 1;
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], options.rate, options.block, error);
        if (instance == nullptr)
        {
            std::fprintf (stderr, "could not load the plug-in: %s\n", error.toRawUTF8());
            return 1;
        }

        // The layout has to be set before prepareToPlay, as buses are not to change on a prepared
        // plug-in. With a single output bus nothing changes, and file channels that no enabled bus
        // fills hold silence.
        if (options.channels == 4)
        {
            auto layout = instance->getBusesLayout();
            if (layout.outputBuses.size() > 1)
                layout.outputBuses.getReference (1) = juce::AudioChannelSet::stereo();
            instance->setBusesLayout (layout);
        }

        // Zero and numbers outside 1 to 5 leave the state alone; --type 7 has no effect and brings
        // no message.
        if (options.excitationType >= 1 && options.excitationType <= 5)
            setExcitationType (*instance, options.excitationType);

        juce::MidiMessageSequence sequence;
        if (options.midiFile.isNotEmpty())
        {
            if (! readMidiFile (fileFromArgument (options.midiFile), options.rate, sequence))
            {
                std::fprintf (stderr, "could not read the MIDI file %s\n", options.midiFile.toRawUTF8());
                return 1;
            }
        }
        else
        {
            sequence = builtInPhrase (options.rate);
        }

        // The end time is already in samples, while the tail is in seconds. The built-in phrase
        // ends at 3.6 s, so at 48000 Hz with the default tail this gives 172800 + 144000 = 316800
        // samples.
        const double lastEvent = sequence.getNumEvents() > 0 ? sequence.getEndTime() : 0.0;
        const auto totalSamples = (int) (lastEvent + options.tail * options.rate);

        // SampleAccurateHost sizes its buffers from the block size stored here, so both calls must
        // precede its construction.
        instance->setRateAndBufferSizeDetails (options.rate, options.block);
        instance->prepareToPlay (options.rate, options.block);

        const int busChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        // Wide enough for all the plug-in's channels and for the file's, whichever are more.
        juce::AudioBuffer<float> block (juce::jmax (busChannels, options.channels), options.block);
        // A length of zero, as from an empty MIDI file with --tail 0, still gets one sample: the
        // loop does not run and the file holds a single zero.
        juce::AudioBuffer<float> rendered (options.channels, juce::jmax (1, totalSamples));
        rendered.clear();
        juce::MidiBuffer midi;
        int nextEvent = 0;

        // Bends and controllers at their own samples, as hosts deliver them;
        // the framework's hosting would send them once per block.
        SampleAccurateHost host (*instance);
        if (! host.isReady())
        {
            std::fprintf (stderr, "the plug-in has no VST3 audio processor to drive\n");
            return 1;
        }
        // The -1 lies in no block, because start is never negative.
        const auto restoreSample = options.restoreAt >= 0.0 ? (juce::int64) (options.restoreAt * options.rate) : (juce::int64) -1;

        for (int start = 0; start < totalSamples; start += options.block)
        {
            const int length = juce::jmin (options.block, totalSamples - start);
            // The last block may be shorter: 316800 samples in blocks of 512 leave 384. The final
            // argument keeps the memory already allocated.
            block.setSize (block.getNumChannels(), length, false, false, true);
            block.clear();
            midi.clear();

            // nextEvent carries over from block to block, so each event is taken once, in the
            // block that contains it.
            while (nextEvent < sequence.getNumEvents()
                   && sequence.getEventPointer (nextEvent)->message.getTimeStamp() < start + length)
            {
                const auto& message = sequence.getEventPointer (nextEvent++)->message;
                // Turns the absolute time into a position in the block: sample 12000 in the block
                // that starts at 11776 becomes 224. The limits keep the position inside a short
                // last block.
                if (! message.isMetaEvent() && ! message.isSysEx())
                    midi.addEvent (message, juce::jlimit (0, length - 1, (int) message.getTimeStamp() - start));
            }

            // The state goes out and back in before the block that contains the sample is
            // processed, hence at that block's start. One second at 48000 Hz with blocks of 512
            // falls into the block at 47616.
            if (restoreSample >= start && restoreSample < start + length)
            {
                juce::MemoryBlock saved;
                instance->getStateInformation (saved);
                instance->setStateInformation (saved.getData(), (int) saved.getSize());
            }

            // A false result does not stop the render; the block is copied to the output as the
            // buffer then stands.
            if (! host.process (block, midi))
                std::fprintf (stderr, "the block at sample %d was not processed as given\n", start);

            for (int channel = 0; channel < options.channels && channel < block.getNumChannels(); ++channel)
                rendered.copyFrom (channel, start, block, channel, 0, length);

            // Lets the plug-in's message-thread work (timers) run between blocks.
            if ((start / options.block) % 8 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        instance->releaseResources();

        const juce::File outputFile = fileFromArgument (options.output);
        // FileOutputStream appends to a file that exists, so an old render has to go first.
        outputFile.deleteFile();
        // 32-bit float: the limiters let onsets overshoot full scale, which an
        // integer file would clip, and renders compare bit for bit.
        juce::WavAudioFormat wav;
        // The writer takes over the stream and completes the file when it is destroyed as run
        // returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (outputFile), options.rate,
                                                                              (unsigned int) options.channels, 32, {}, 0));
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (rendered, 0, rendered.getNumSamples()))
        {
            std::fprintf (stderr, "could not write %s\n", outputFile.getFullPathName().toRawUTF8());
            return 1;
        }

        // The peak is taken over all channels and can exceed 1, as float samples are not clipped.
        std::printf ("wrote %s: %d samples at %g Hz, %d channels, peak %.4f\n", outputFile.getFullPathName().toRawUTF8(),
                     rendered.getNumSamples(), options.rate, options.channels,
                     (double) rendered.getMagnitude (0, rendered.getNumSamples()));
        return 0;
    }
}

// Exit code 2 stands for a command line that was not understood; otherwise the code comes from the
// screenshot or the render.
int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 0; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    if (! parse (args, options))
    {
        printUsage();
        return 2;
    }

    // Provides the message manager whose loop run dispatches between blocks. Being a local of
    // main, it outlives the plug-in instance created in run.
    juce::ScopedJuceInitialiser_GUI framework;

    if (options.editorPng.isNotEmpty())
    {
        EditorScreenshotOptions screenshot;
        screenshot.output = fileFromArgument (options.editorPng);
        // parse lets only two page names through, so false means the resonator page.
        screenshot.driverPage = options.page == "driver";
        screenshot.seconds = options.after;
        screenshot.excitationType = options.excitationType;
        return saveEditorScreenshot (screenshot);
    }

    return run (options);
}
