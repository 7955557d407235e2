/*
 * Takes a state block saved by one instance of the built bundle, damages or swaps its bytes, hands
 * it to another instance and checks what that instance then saves and plays. changedState supplies
 * the good block, setExactly passes bytes in through the component interface, and playsFinite
 * renders audio to show that the engine still runs. The size field is found by counting back from
 * the end, so the helpers that touch it need a block of at least 23 bytes.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "processor/ParameterIDs.h"
#include "support/Vst3ComponentState.h"
#include "support/Vst3Host.h"

// The state block a host passes to IComponent::setState of the built bundle,
// with any bytes at all. The framework's wrapper reads its private-data
// trailer at the end of the block (a zero, the data, its 64-bit size and the
// identifier "JUCEPrivateData") before the plug-in's own reader sees anything.

namespace
{
    using namespace ParameterIDs;

    constexpr size_t identifierSize = 15;       // "JUCEPrivateData"
    // 15 + 8 = 23: in a 1000-byte block the size field takes bytes 977 to 984 and the identifier
    // bytes 985 to 999.
    constexpr size_t sizeFieldOffset = identifierSize + 8;  // from the end

    // Keeps a loaded instance prepared at 48 kHz until the test lets go of it. Loading can fail,
    // so a test asserts that hosted.instance is not null before it calls plugin(), which
    // dereferences it.
    struct Bundle
    {
        Bundle() : hosted (loadBuiltPlugin (48000.0, blockSize))
        {
            if (hosted.instance != nullptr)
                hosted.instance->prepareToPlay (48000.0, blockSize);
        }

        ~Bundle()
        {
            if (hosted.instance != nullptr)
                hosted.instance->releaseResources();
        }

        juce::AudioPluginInstance& plugin() { return *hosted.instance; }

        // One block with a note now and then; false when it held anything
        // but finite samples.
        bool playsFinite (int round)
        {
            const int channels = juce::jmax (plugin().getTotalNumInputChannels(), plugin().getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;
            // The note is 40 or 60, because a multiple of 20 leaves 0 or 20 after % 40: round 20
            // plays 60, round 40 plays 40.
            if (round % 20 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + round % 40, (juce::uint8) 100), 0);
            plugin().processBlock (buffer, midi);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        return false;
            return true;
        }

        static constexpr int blockSize = 128;
        HostedPlugin hosted;
    };

    // A state that differs from a fresh instance's, as the bundle saves it.
    juce::MemoryBlock changedState()
    {
        auto source = loadBuiltPlugin();
        // A failed load gives an empty block, which the callers' size assertions turn into a test
        // failure.
        if (source.instance == nullptr)
            return {};
        auto& parameters = source.instance->getParameters();
        parameters[cutoff]->setValueNotifyingHost (0.2f);
        parameters[bar2mass]->setValueNotifyingHost (0.9f);
        return Vst3ComponentState::get (*source.instance);
    }

    void writeSizeField (juce::MemoryBlock& block, uint64_t size)
    {
        // The wrapper stores it little-endian, as these machines are.
        std::memcpy (static_cast<char*> (block.getData()) + block.getSize() - sizeFieldOffset, &size, sizeof (size));
    }

    uint64_t sizeField (const juce::MemoryBlock& block)
    {
        uint64_t size = 0;
        std::memcpy (&size, static_cast<const char*> (block.getData()) + block.getSize() - sizeFieldOffset, sizeof (size));
        return size;
    }

    // An exact-size heap copy: a read past the block shows under the address
    // sanitizer, and the wrapper copies the stream into one as well.
    bool setExactly (juce::AudioPluginInstance& plugin, const std::string& bytes)
    {
        // An empty string still gets a one-byte allocation, while the size passed on stays 0;
        // CutShortBlocksNeverCrash begins with that case.
        std::unique_ptr<char[]> copy (new char[juce::jmax ((size_t) 1, bytes.size())]);
        std::memcpy (copy.get(), bytes.data(), bytes.size());
        return Vst3ComponentState::set (plugin, copy.get(), bytes.size());
    }

    std::string bytesOf (const juce::MemoryBlock& block)
    {
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }
}

TEST (Vst3StateBlock, ABundleStateCarriesTheTrailerAndRoundTrips)
{
    const auto saved = changedState();
    // 23 + 8 = 31 bytes are the trailer's fixed parts: the leading zero, the size and the
    // identifier.
    ASSERT_GT (saved.getSize(), sizeFieldOffset + 8);
    EXPECT_EQ (std::string (static_cast<const char*> (saved.getData()) + saved.getSize() - identifierSize, identifierSize),
               "JUCEPrivateData");
    EXPECT_LT (sizeField (saved), saved.getSize());

    Bundle target;
    ASSERT_NE (target.hosted.instance, nullptr) << target.hosted.error;
    EXPECT_TRUE (Vst3ComponentState::set (target.plugin(), saved));
    EXPECT_EQ (Vst3ComponentState::get (target.plugin()), saved);
}

TEST (Vst3StateBlock, TheWrappersBypassStillComesBackThroughItsTrailer)
{
    auto source = loadBuiltPlugin();
    ASSERT_NE (source.instance, nullptr) << source.error;
    auto* bypass = source.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValueNotifyingHost (1.0f);
    const auto saved = Vst3ComponentState::get (*source.instance);

    Bundle target;
    ASSERT_NE (target.hosted.instance, nullptr) << target.hosted.error;
    ASSERT_NE (target.plugin().getBypassParameter(), nullptr);
    // The target starts with its bypass off, so a bypass that is on in its save below must have
    // come from the loaded block.
    EXPECT_EQ (target.plugin().getBypassParameter()->getValue(), 0.0f);
    // Saved again, the trailer holds the bypass it was given.
    EXPECT_TRUE (Vst3ComponentState::set (target.plugin(), saved));
    EXPECT_EQ (Vst3ComponentState::get (target.plugin()), saved);
}

TEST (Vst3StateBlock, ABlockThatIsNotOursLeavesTheSoundPlaying)
{
    const std::string blocks[] = { "junk", "<OtherPlugin gain=\"0.5\"/>", std::string (64, '\0') };

    for (const auto& block : blocks)
    {
        SCOPED_TRACE (block.substr (0, 12));
        Bundle target;
        ASSERT_NE (target.hosted.instance, nullptr) << target.hosted.error;
        auto& plugin = target.plugin();
        const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, Bundle::blockSize);

        auto playBlock = [&] (const juce::MidiBuffer& midi)
        {
            buffer.clear();
            // processBlock takes the events by non-const reference and may change them, hence the
            // copy.
            auto events = midi;
            plugin.processBlock (buffer, events);
            float peak = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
                peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, Bundle::blockSize));
            return peak;
        };

        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        playBlock (noteOn);
        float before = 0.0f;
        // Thirty blocks of 128 samples at 48 kHz are 80 ms, so before ends up as the peak of a
        // note that has been sounding for that long.
        for (int i = 0; i < 30; ++i)
            before = playBlock ({});
        // On near silence the comparison with half of before would prove nothing.
        ASSERT_GT (before, 1e-3f);

        setExactly (plugin, block);

        // The next block goes on from the last: no reset, no fade.
        EXPECT_GT (playBlock ({}), 0.5f * before);
    }
}

TEST (Vst3StateBlock, ATrailerThatDoesNotFitItsBlockLoadsNothing)
{
    const auto saved = changedState();
    ASSERT_GT (saved.getSize(), sizeFieldOffset + 8);
    const auto size = (uint64_t) saved.getSize();
    // The identifier and two 8-byte fields, the zero and the size, make 31 bytes. A 1000-byte
    // block therefore has room for at most 969 bytes of data, and the second case claims 970.
    const auto framing = (uint64_t) identifierSize + 16;

    struct Case { const char* name; std::function<juce::MemoryBlock()> make; };
    // Each make builds a new block, so saved stays intact for the next case. The low 32 bits of
    // 2^32 are zero, so it would become 0 if cut to 32 bits; the top bit alone and all ones are
    // negative when read as a signed 64-bit size.
    const Case cases[] = {
        { "size of the whole block", [&] { auto b = saved; writeSizeField (b, size); return b; } },
        { "one byte more than fits", [&] { auto b = saved; writeSizeField (b, size - framing + 1); return b; } },
        { "four gigabytes", [&] { auto b = saved; writeSizeField (b, uint64_t { 1 } << 32); return b; } },
        { "top bit set", [&] { auto b = saved; writeSizeField (b, uint64_t { 1 } << 63); return b; } },
        { "all ones", [&] { auto b = saved; writeSizeField (b, ~uint64_t { 0 }); return b; } },
        { "reaching into the plug-in's block", [&] { auto b = saved; writeSizeField (b, sizeField (saved) + 40); return b; } },
        { "the size and identifier alone", [&] { return juce::MemoryBlock (static_cast<const char*> (saved.getData()) + size - sizeFieldOffset, sizeFieldOffset); } },
        { "the identifier alone", [&] { return juce::MemoryBlock (static_cast<const char*> (saved.getData()) + size - identifierSize, identifierSize); } },
        { "a multi-byte lead before the identifier", [&] { auto b = juce::MemoryBlock (static_cast<const char*> (saved.getData()) + size - identifierSize, identifierSize); b[0] = (char) 0xf4; return b; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh instance for each case keeps one block's effect out of the next; comparing its
        // own saves before and after shows that nothing was loaded.
        Bundle target;
        ASSERT_NE (target.hosted.instance, nullptr) << target.hosted.error;
        const auto before = Vst3ComponentState::get (target.plugin());

        setExactly (target.plugin(), bytesOf (c.make()));

        EXPECT_EQ (Vst3ComponentState::get (target.plugin()), before);
        EXPECT_TRUE (target.playsFinite (0));
    }
}

// One instance takes the prefixes in turn, so whatever a short block leaves behind is carried into
// the next. Steps are 1 below 32 bytes and near the end, and 29 between: a 1000-byte block gives
// lengths 0 to 32, then 61, 90 and so on to 931, then each one up to 999.
TEST (Vst3StateBlock, CutShortBlocksNeverCrash)
{
    const auto saved = changedState();
    ASSERT_GT (saved.getSize(), 64u);
    Bundle target;
    ASSERT_NE (target.hosted.instance, nullptr) << target.hosted.error;
    const auto bytes = bytesOf (saved);

    // Every length near the end, where the trailer is read; a spread of
    // lengths through the plug-in's own block.
    for (size_t length = 0; length < bytes.size(); length += (length + 96 > bytes.size() || length < 32 ? 1 : 29))
    {
        setExactly (target.plugin(), bytes.substr (0, length));
        ASSERT_TRUE (target.playsFinite ((int) length)) << length;
    }

    EXPECT_TRUE (Vst3ComponentState::set (target.plugin(), saved));
    EXPECT_EQ (Vst3ComponentState::get (target.plugin()), saved);
}

TEST (Vst3StateBlock, CorruptedBytesAnywhereNeverCrash)
{
    const auto saved = changedState();
    ASSERT_GT (saved.getSize(), 64u);
    Bundle target;
    ASSERT_NE (target.hosted.instance, nullptr) << target.hosted.error;
    const auto valid = bytesOf (saved);

    // The fixed seed repeats the same mutations on each run, so the iteration number in a failure
    // message leads back to the bytes that caused it.
    juce::Random random (20270214);
    const auto started = juce::Time::getMillisecondCounterHiRes();
    int iterations = 0;

    for (; iterations < 4000 && juce::Time::getMillisecondCounterHiRes() - started < 3000.0; ++iterations)
    {
        auto bytes = valid;
        const int mutations = 1 + random.nextInt (4);

        for (int m = 0; m < mutations; ++m)
        {
            // Half of the changes fall in the trailer's last 64 bytes.
            const auto span = random.nextBool() ? juce::jmin ((int) bytes.size(), 64) : (int) bytes.size();
            // Counts back from the last byte: with 1000 bytes and a span of 64, at lies between
            // 936 and 999. The block starts longer than 64 bytes and loses at most one per
            // mutation, so it cannot run empty.
            const auto at = bytes.size() - 1 - (size_t) random.nextInt (span);

            // Erasing or inserting shifts the bytes around it, so the stored size may no longer
            // match the block.
            switch (random.nextInt (4))
            {
                case 0:  bytes[at] = (char) random.nextInt (256); break;
                case 1:  bytes[at] = (char) (bytes[at] ^ (1 << random.nextInt (8))); break;
                case 2:  bytes.erase (at, 1); break;
                default: bytes.insert (at, 1, (char) random.nextInt (256)); break;
            }
        }

        setExactly (target.plugin(), bytes);
        ASSERT_TRUE (target.playsFinite (iterations)) << iterations;
    }

    // The time limit can end the loop early on a slow machine; 200 iterations or fewer count as a
    // failure rather than a pass on little evidence.
    EXPECT_GT (iterations, 200);
    EXPECT_TRUE (Vst3ComponentState::set (target.plugin(), saved));
    EXPECT_EQ (Vst3ComponentState::get (target.plugin()), saved);
}
