/*
 * Moves parameters and state properties away from their defaults, calls loadDefaultInstrument()
 * and checks what the processor and its tree hold afterwards. A parameter's value lives both in
 * the live parameter and in the tree, so one test loads with the moves still pending and another
 * after they have reached the tree. The last test watches the tree writes made during the load and
 * the handover flags around them.
 */
#include <gtest/gtest.h>

#include "processor/SkarnvelAudioProcessor.h"
#include "support/GuiFixture.h"

namespace
{
    using namespace ParameterIDs;

    class DefaultInstrumentTest : public GuiTest::GuiFixture
    {
    protected:
        float plain (int index) { return apvts.getRawParameterValue (parameterTable[(size_t) index].id)->load(); }

        // Every parameter away from its default, as a user's edits leave them:
        // the values have not been written into the tree yet.
        void moveEveryParameter()
        {
            for (int i = 0; i < numParameters; ++i)
            {
                auto& p = parameter ((Param) i);
                // Defaults below 0.5 go to 0.9 and the rest to 0.1, so the normalised target is at
                // least 0.4 away: a default of 0.5 goes to 0.1.
                p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 0.9f : 0.1f);
                ASSERT_NE (plain (i), parameterTable[(size_t) i].defaultValue) << parameterTable[(size_t) i].id;
            }
        }

        // Within the rounding of a normalised round trip.
        static void expectDefault (int index, float value)
        {
            const auto& spec = parameterTable[(size_t) index];
            // The tolerance grows with the range: 0 to 100 allows a difference of 0.001.
            EXPECT_NEAR (value, spec.defaultValue, 1.0e-5f * (spec.maximum - spec.minimum)) << spec.id;
        }

        void moveEveryProperty()
        {
            for (const auto& property : statePropertyTable)
                if (property.kind != PropertyKind::text && *property.identifier != currentpreset && *property.identifier != mpemode)
                    apvts.state.setProperty (*property.identifier,
                                             property.defaultValue == property.minimum ? property.maximum : property.minimum,
                                             nullptr);
        }
    };
}

// The tree has not seen the moves here, so writing a default over an equal stored value would
// notify nobody and leave the live parameter where it was.
TEST_F (DefaultInstrumentTest, ParametersMovedJustBeforeReturnToTheirDefaults)
{
    moveEveryParameter();

    processor.loadDefaultInstrument();

    for (int i = 0; i < numParameters; ++i)
        expectDefault (i, plain (i));
}

TEST_F (DefaultInstrumentTest, ParametersAlreadyInTheTreeReturnToTheirDefaultsToo)
{
    moveEveryParameter();
    // copyState() first flushes the pending parameter values into the tree, so the load meets
    // moved values there.
    apvts.copyState();

    processor.loadDefaultInstrument();

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& spec = parameterTable[(size_t) i];
        expectDefault (i, plain (i));
        const auto stored = apvts.state.getChildWithProperty ("id", spec.id).getProperty ("value");
        expectDefault (i, (float) stored);
        // The float comparison cannot tell an integer 3 from 3.0, so the stored type is checked as
        // well.
        EXPECT_EQ (stored.isInt(), spec.kind == ParameterKind::integer) << spec.id;
    }
}

TEST_F (DefaultInstrumentTest, SwitchesAndNotesReturnToTheirDefaultsWhileTheMpeModeStays)
{
    moveEveryProperty();
    apvts.state.setProperty (presetnotes, "My notes", nullptr);
    apvts.state.setProperty (mpemode, 1, nullptr);
    // A string here, so the isInt() check below passes only if the load replaced the type along
    // with the value.
    apvts.state.setProperty (currentpreset, "3", nullptr);

    processor.loadDefaultInstrument();

    for (const auto& property : statePropertyTable)
    {
        const auto& id = *property.identifier;

        if (property.kind == PropertyKind::text || id == currentpreset || id == mpemode)
            continue;

        EXPECT_EQ ((double) apvts.state.getProperty (id), property.defaultValue) << id.toString();
    }

    // The old preset's notes would otherwise come back with the state.
    EXPECT_EQ (apvts.state.getProperty (presetnotes).toString(), "Preset notes");
    EXPECT_EQ ((int) apvts.state.getProperty (mpemode), 1);
    EXPECT_TRUE (apvts.state.getProperty (currentpreset).isInt());
    EXPECT_EQ ((int) apvts.state.getProperty (currentpreset), 0);
}

TEST_F (DefaultInstrumentTest, TheAudioThreadIsHeldWhileTheStateChangesAndRebuildsAfterwards)
{
    moveEveryProperty();
    apvts.state.setProperty (currentpreset, 2, nullptr);

    // Attached after the setup writes, so it does not record them.
    GuiTest::TreeWriteSpy spy (apvts.state);
    int writesOutsideHold = 0;
    spy.onWrite = [&] (const GuiTest::TreeWriteSpy::Write&)
    {
        if (! processor.handover.isStateChangeInProgress())
            ++writesOutsideHold;
    };

    processor.loadDefaultInstrument();

    // With no writes at all the next check would pass without showing anything, hence the minimum.
    EXPECT_GT (spy.writes.size(), 40u);
    EXPECT_EQ (writesOutsideHold, 0);
    EXPECT_FALSE (processor.handover.isStateChangeInProgress());
    EXPECT_TRUE (processor.handover.isRebuildRequested());
}
