/*
 * Checks that processBlock allocates no memory. The binary's own operator new counts each call
 * made while the calling thread is armed, and the tests compare the counter before and after. A
 * first test shows that the counter notices an allocation at all; the second plays 300 busy blocks
 * through every instrument type at two sample rates, armed only around the callback.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"

// The global allocation functions of this test binary count the allocations
// made on a thread while it is armed; the audio callback must make none. The
// sanitizers bring allocators of their own, so there the test is skipped.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define SKARNVEL_COUNTS_ALLOCATIONS 0
#else
 // Must be 0 or 1 and always defined, because it is used both in #if and in ordinary conditions.
 #define SKARNVEL_COUNTS_ALLOCATIONS 1
#endif

namespace
{
    // Per thread, so allocations made by other threads during the callback are not blamed on it.
    thread_local bool countingHere = false;
    // Never reset; each test reads it first and compares with that value.
    std::atomic<long> allocationsWhileArmed { 0 };

    void* allocate (std::size_t size)
    {
        if (countingHere)
            allocationsWhileArmed.fetch_add (1);

        // malloc may return null for zero bytes, but operator new must return a real pointer, so
        // at least one byte is requested.
        if (void* memory = std::malloc (size == 0 ? 1 : size))
            return memory;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::size_t alignment)
    {
        if (countingHere)
            allocationsWhileArmed.fetch_add (1);

        void* memory = nullptr;
        // posix_memalign rejects alignments smaller than a pointer, so an alignment of 4 is raised
        // to 8 on a 64-bit system. It reports failure through its return value.
        if (posix_memalign (&memory, juce::jmax (alignment, sizeof (void*)), size == 0 ? 1 : size) != 0)
            throw std::bad_alloc();
        return memory;
    }

    // Arms the current thread for one scope. The destructor clears the flag instead of restoring
    // it, so a nested scope would disarm the outer one early.
    struct ArmedScope
    {
        ArmedScope() { countingHere = true; }
        ~ArmedScope() { countingHere = false; }
    };
}

#if SKARNVEL_COUNTS_ALLOCATIONS
// These forms are replaced together with the deletes below, which hand every pointer to free.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The shared function reports failure by throwing, which a noexcept function must not let out,
    // so it becomes a null pointer here.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, (std::size_t) alignment); }
// Memory from malloc and from posix_memalign is released alike by free, so every delete has the
// same body. Releases are not counted.
void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete[] (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept { std::free (memory); }
#endif

TEST (AudioCallback, CountingAllocatorSeesAllocations)
{
    if (! SKARNVEL_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "the sanitizer's allocator is in use";

    const long before = allocationsWhileArmed.load();
    {
        ArmedScope armed;
        // Compilers may remove a matching new and delete; storing the pointer in a volatile
        // variable keeps the pair.
        int* volatile probe = new int (3);
        delete probe;
    }
    EXPECT_EQ (allocationsWhileArmed.load(), before + 1);
}

TEST (AudioCallback, NeverAllocates)
{
    if (! SKARNVEL_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "the sanitizer's allocator is in use";

    struct Case { double rate; int type; };
    for (const double rate : { 44100.0, 96000.0 })
        for (int type = 1; type <= 5; ++type)
        {
            SCOPED_TRACE (juce::String (rate) + " type " + juce::String (type));
            SkarnvelAudioProcessor processor;
            auto& state = processor.apvts.state;
            // The state is set before prepareToPlay, so the processor is prepared with these
            // settings.
            state.setProperty (ParameterIDs::etype, type, nullptr);
            state.setProperty (ParameterIDs::vcfon, 1, nullptr);
            state.setProperty (ParameterIDs::gdon, 1, nullptr);
            state.setProperty (ParameterIDs::hostsyncon, 1, nullptr);
            state.setProperty (ParameterIDs::polyon, rate == 44100.0 ? 1 : 0, nullptr);  // poly at one rate, mono at the other
            processor.setRateAndBufferSizeDetails (rate, 256);
            processor.prepareToPlay (rate, 256);

            juce::AudioBuffer<float> buffer (4, 256);
            juce::MidiBuffer midi;
            // Events are added outside the armed scope, so growth of this buffer there would not
            // be counted.
            midi.ensureSize (4096);
            // Read only after construction and preparation, which are free to allocate.
            const long before = allocationsWhileArmed.load();

            for (int block = 0; block < 300; ++block)
            {
                midi.clear();
                const int note = 36 + (block * 5) % 40;
                if (block % 6 == 0) midi.addEvent (juce::MidiMessage::noteOn (1 + block % 3, note, (juce::uint8) 90), 0);
                // Recomputes the note from three blocks earlier: block 9 releases 36 + 30 = 66,
                // which block 6 started.
                if (block % 6 == 3) midi.addEvent (juce::MidiMessage::noteOff (1 + (block - 3) % 3, 36 + ((block - 3) * 5) % 40), 1);
                // The remainder keeps the value within the wheel's 14 bits: block 57 gives 17100 -
                // 16384 = 716.
                if (block % 8 == 1) midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 300) % 16384), 2);
                if (block % 8 == 2) midi.addEvent (juce::MidiMessage::channelPressureChange (1, block % 128), 2);
                if (block % 5 == 0)
                    for (const int controller : { 1, 21, 22, 23, 24, 25, 26, 27, 28, 74 })
                        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, (block * 3) % 128), 3);
                if (block == 100) midi.addEvent (juce::MidiMessage::controllerEvent (1, 104, 127), 4);
                // Panic: All Notes Off releases, All Sound Off resets every signal
                // object, both on the audio thread.
                if (block == 150) midi.addEvent (juce::MidiMessage::allNotesOff (2), 4);
                if (block == 200) midi.addEvent (juce::MidiMessage::allSoundOff (1), 4);
                // Nine-note chords let go shortly before the next: voices are
                // taken over, released and held ones alike.
                for (int n = 0; n < 9; ++n)
                {
                    if (block % 12 == 7) midi.addEvent (juce::MidiMessage::noteOn (1, 50 + n + block % 5, (juce::uint8) 90), 5);
                    // Uses block - 3 to find the same chord: block 7 starts notes 52 to 60 and
                    // block 10 releases them.
                    if (block % 12 == 10) midi.addEvent (juce::MidiMessage::noteOff (1, 50 + n + (block - 3) % 5), 5);
                }

                // A block cut into many segments: notes, bends and
                // controllers on their own samples, some past its end.
                if (block % 10 == 9)
                    for (int offset = 0; offset < 300; offset += 6)
                    {
                        // Offsets run from 0 to 294 in a block of 256 samples, so those from 258
                        // on lie past its end. A note-off takes splitNote - 1, the note started
                        // one step before. The wrap at 30 falls on a note-on, so that pairing
                        // holds throughout.
                        const int splitNote = 40 + (offset / 6) % 30;
                        if ((offset / 6) % 3 == 0) midi.addEvent (juce::MidiMessage::noteOn (1, splitNote, (juce::uint8) 70), offset);
                        if ((offset / 6) % 3 == 1) midi.addEvent (juce::MidiMessage::noteOff (1, splitNote - 1), offset);
                        if ((offset / 6) % 3 == 2) midi.addEvent (juce::MidiMessage::pitchWheel (1, offset * 50), offset);
                    }

                // Requests come from outside the callback, as the editor makes them.
                if (block == 40 || block == 200)
                    processor.requestRebuild();
                if (block == 150)
                    state.setProperty (ParameterIDs::gdtype, 2, nullptr);

                {
                    // Covers the callback alone; building the MIDI and serving the requests stay
                    // outside.
                    ArmedScope armed;
                    processor.processBlock (buffer, midi);
                }

                // Runs disarmed after each block, so the work done for the message thread may
                // allocate.
                processor.serviceMessageThreadRequests();
            }

            EXPECT_EQ (allocationsWhileArmed.load(), before);
        }
}
