/*
 * Shows the plug-in's editor on the X display while a second thread plays a chord through the
 * processor, then saves the window's pixels as a PNG. The processor is prepared before the editor
 * is created, and the message loop runs for the requested time so that the editor can paint. The
 * window is grabbed while audio still plays; the player's thread is joined before editor and
 * processor are taken down. The result is 0 once the image is written, and 1 when the display, the
 * grab or the file fails.
 */
#include "tools/render/EditorScreenshot.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/SkarnvelAudioProcessor.h"
#include "tools/render/X11WindowGrab.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;  // 10 ms

    // Plays a chord, held throughout, in real time: a block every 10 ms.
    class RealTimePlayer
    {
    public:
        explicit RealTimePlayer (SkarnvelAudioProcessor& p) : processor (p)
        {
            // Started in the body, when `running` is already initialised, because run() reads it
            // at once.
            thread = std::thread ([this] { run(); });
        }

        ~RealTimePlayer()
        {
            // The flag must change before the join, or run() would not return; it is looked at
            // once per block.
            running = false;
            thread.join();
        }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (4, blockSize);
            juce::MidiBuffer midi;
            auto next = std::chrono::steady_clock::now();

            for (int block = 0; running; ++block)
            {
                // Emptied each time, so that the note-ons go out only in blocks 0, 50, 100 and so
                // on, half a second apart.
                midi.clear();
                // Struck again now and then, so that the bars keep lighting up.
                if (block % 50 == 0)
                    for (int note : { 41, 48, 53, 57 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

                buffer.clear();
                processor.processBlock (buffer, midi);

                // The deadline moves on from the last deadline, not from the present time, so
                // processing time does not add up to drift: a block that takes 3 ms is followed by
                // a sleep of about 7 ms.
                next += std::chrono::milliseconds (10);
                std::this_thread::sleep_until (next);
            }
        }

        SkarnvelAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    juce::Image grabWindow (juce::ComponentPeer& peer, int width, int height)
    {
        std::vector<uint32_t> pixels;
        // The null image returned here is what the caller's isValid() check detects.
        if (! grabX11Window ((unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle(), width, height, pixels))
            return {};

        juce::Image image (juce::Image::RGB, width, height, false);
        // Pixels lie row by row: at width 200, x 5 and y 2 is element 405. The OR sets full alpha,
        // so 0x00336699 becomes 0xff336699.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (0xff000000u | pixels[(size_t) y * (size_t) width + (size_t) x]));
        return image;
    }
}

int saveEditorScreenshot (const EditorScreenshotOptions& options)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        std::fprintf (stderr, "no X display: run under tools/with-display.sh\n");
        return 1;
    }

    SkarnvelAudioProcessor processor;
    // A value outside 1 to 5 leaves the processor's own setting as it is.
    if (options.excitationType >= 1 && options.excitationType <= 5)
        processor.apvts.state.setProperty (ParameterIDs::etype, options.excitationType, nullptr);

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.showDriverPage = options.driverPage;

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setTopLeftPosition (0, 0);
    // This creates the native window whose peer is grabbed below.
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (false);

    juce::Image image;
    {
        RealTimePlayer player (processor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (options.seconds * 1000.0));

        if (auto* peer = editor->getPeer())
            image = grabWindow (*peer, editor->getWidth(), editor->getHeight());
    }

    // As a host closes it: the processor is told before the editor goes.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    processor.releaseResources();

    // Checked only after the teardown, so a failed grab also closes everything in order.
    if (! image.isValid())
    {
        std::fprintf (stderr, "could not read the window from the X server\n");
        return 1;
    }

    // A FileOutputStream appends to an existing file, so an earlier image has to go first.
    options.output.deleteFile();
    juce::FileOutputStream stream (options.output);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::fprintf (stderr, "could not write %s\n", options.output.getFullPathName().toRawUTF8());
        return 1;
    }

    std::printf ("wrote %s: %d x %d, %s page after %g s\n", options.output.getFullPathName().toRawUTF8(),
                 image.getWidth(), image.getHeight(), options.driverPage ? "\"Driver view\"" : "\"Resonator\"", options.seconds);
    return 0;
}
