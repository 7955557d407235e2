/*
 * Checks a ring of five bars joined by ten springs, stepped by a finite-difference scheme, against
 * tabulated grid indices, closed-form modes, decay times and the spring force law. Apart from the
 * last test, each one puts its resonators through configure before it looks at them. The audio
 * loops keep one order per sample: step moves the levels along and fills newest, applyInputForce
 * then adds to newest, and readOutputs picks up the result. The tests read and write the
 * resonator's records and level pointers directly, so they depend on which level holds which
 * moment.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "engine/resonator/Resonator.h"

namespace
{
    constexpr double pi = 3.14159265358979323846;
    using Rigidities = std::array<double, Resonator::numBars>;
    constexpr Rigidities defaultRigidities { 20.0, 10.0, 15.0, 10.0, 15.0 };
    // The masses act on a spring's two ends through their ratio: for springs 0 and 1, from bar 0
    // to bar 1, that is 9 / 2 = 4.5, applied to the second end's coupling.
    constexpr std::array<double, Resonator::numBars> defaultMasses { 9.0, 2.0, 2.0, 1.0, 1.0 };

    // The resonator is large (three levels of five bars); keep it off the stack.
    std::unique_ptr<Resonator> makeResonator() { return std::make_unique<Resonator>(); }

    // What a rebuild does: time step, reset, grids, spring layout and switches,
    // then the parameter-driven losses, masses and spring terms.
    void configure (Resonator& resonator, double rate, const Rigidities& rigidities = defaultRigidities,
                    bool springsOn = true)
    {
        // The order matters. Grid sizes depend on the time step, so dt comes before the
        // rigidities, and spring indices are fractions of the grid sizes, so the rigidities come
        // before the spring positions. A step out of place would lay springs out on a grid that is
        // about to change.
        resonator.dt = 1.0 / rate;
        resonator.reset();
        // The last two arguments are the same values that setBarDecay is given below, so the later
        // call does not move the bars to other losses.
        for (int k = 0; k < Resonator::numBars; ++k)
            resonator.setBarRigidity (k, rigidities[(size_t) k], 5.0, 60.0);
        for (int s = 0; s < Resonator::numSprings; ++s)
        {
            const double position = ResonatorLimits::defaultSpringPosition[(size_t) s];
            resonator.setSpringPositions (s, position, position);
        }
        for (int s = 0; s < Resonator::numSprings; ++s)
            resonator.setSpringOn (s, springsOn);

        resonator.setInputBar (0);
        resonator.setInputMovement (0.0);
        for (int k = 0; k < Resonator::numBars; ++k)
        {
            resonator.setBarDecay (k, 5.0, 60.0);
            resonator.bars[(size_t) k].mass = defaultMasses[(size_t) k];
        }
        for (int s = 0; s < Resonator::numSprings; ++s)
        {
            resonator.setSpringLinearTerms (s, 20.0, 1.0, 40.0);
            resonator.setSpringNonlinearity (s, ResonatorLimits::defaultSpringNonlinearity[(size_t) s], 1.0);
        }
    }

    // Gives the left one of the two grid points that share the force. With centre 0.297, no sweep
    // and 1167 intervals the position is 346.599, so the result is 346 and the rest of the force
    // goes to 347. Callers therefore check the result plus one as well.
    int inputPoint (double centre, double sweep, int gridSize)
    {
        return (int) std::floor ((centre + 0.02 * sweep) * gridSize);
    }

    // Every index the per-sample operations use lies strictly inside its grid,
    // and every grid fits its storage.
    void expectIndicesInside (const Resonator& resonator)
    {
        // Points 0 and gridSize are the fixed ends of a bar, so an index must be above 0 and below
        // gridSize, not merely within the storage.
        for (int k = 0; k < Resonator::numBars; ++k)
        {
            const ResonatorBar& bar = resonator.bars[(size_t) k];
            SCOPED_TRACE (testing::Message() << "bar " << k);
            // A failed ASSERT returns from this helper only; the calling test carries on with its
            // next statement.
            ASSERT_GE (bar.gridSize, Resonator::minimumGridSize);
            ASSERT_LE (bar.gridSize, Resonator::gridSizeCap[(size_t) k]);
            EXPECT_GT (bar.readIndexA, 0);
            EXPECT_LT (bar.readIndexA, bar.gridSize);
            EXPECT_GT (bar.readIndexB, 0);
            EXPECT_LT (bar.readIndexB, bar.gridSize);
            // The two input points move in opposite directions, hence -sweep for the first and
            // +sweep for the second. A sine reaches -1 and 1 at most, so these two passes cover
            // the extremes: 0.277 to 0.317 of the bar for the first point and 0.673 to 0.713 for
            // the second.
            for (double sweep : { -1.0, 1.0 })
            {
                EXPECT_GT (inputPoint (0.297, -sweep, bar.gridSize), 0);
                EXPECT_LT (inputPoint (0.297, -sweep, bar.gridSize) + 1, bar.gridSize);
                EXPECT_GT (inputPoint (0.693, sweep, bar.gridSize), 0);
                EXPECT_LT (inputPoint (0.693, sweep, bar.gridSize) + 1, bar.gridSize);
            }
        }
        for (int s = 0; s < Resonator::numSprings; ++s)
        {
            const ResonatorSpring& spring = resonator.springs[(size_t) s];
            // The two ends of a spring sit on different bars with different grids, so each index
            // is held against the grid of its own bar.
            const int gridFirst = resonator.bars[(size_t) Resonator::firstBarOf (s)].gridSize;
            const int gridSecond = resonator.bars[(size_t) Resonator::secondBarOf (s)].gridSize;
            SCOPED_TRACE (testing::Message() << "spring " << s);
            EXPECT_GT (spring.indexFirst, 0);
            EXPECT_LT (spring.indexFirst, gridFirst);
            EXPECT_GT (spring.indexSecond, 0);
            EXPECT_LT (spring.indexSecond, gridSecond);
        }
    }

    void expectAllPointsZero (const Resonator& resonator, int bar)
    {
        // The whole storage is checked, not just points 0 to gridSize, so that a value written or
        // left behind beyond the present grid is found too.
        const int capacity = Resonator::levelCapacity[(size_t) bar];
        for (const double* level : { resonator.newest[(size_t) bar], resonator.current[(size_t) bar],
                                     resonator.previous[(size_t) bar] })
            for (int i = 0; i < capacity; ++i)
                ASSERT_EQ (level[i], 0.0) << "bar " << bar << " point " << i;
    }
}

//==============================================================================
// Grids, read-outs, attachment points

struct GridCase
{
    double rate;
    Rigidities rigidities;
    // Entry k belongs to bar k, here and in readIndices, where each pair is readIndexA followed by
    // readIndexB.
    std::array<int, 5> gridSizes;
    std::array<std::array<int, 2>, 5> readIndices;
};

TEST (Resonator, GridSizesAndReadIndicesFollowRigidityAndRate)
{
    // A higher rate allows a finer grid, growing with the square root of the rate: 1167 x sqrt
    // (48000 / 44100) is about 1217.5, and the table has 1218 for bar 0. A higher rigidity gives a
    // coarser one, 1348 intervals at rigidity 0 against 825 at 100. The read-outs stay at a fixed
    // fraction of the bar: 136 of 1167, 157 of 1348 and 96 of 825 all lie between 0.116 and 0.117.
    const GridCase cases[] = {
        { 44100.0, defaultRigidities, { 1167, 522, 467, 338, 304 },
          {{ { 136, 1016 }, { 64, 465 }, { 91, 385 }, { 55, 288 }, { 34, 254 } }} },
        { 48000.0, defaultRigidities, { 1218, 544, 487, 353, 317 },
          {{ { 142, 1060 }, { 67, 485 }, { 95, 402 }, { 57, 301 }, { 35, 265 } }} },
        { 44100.0, { 0, 0, 0, 0, 0 }, { 1348, 738, 738, 467, 467 },
          {{ { 157, 1174 }, { 91, 658 }, { 144, 609 }, { 76, 398 }, { 52, 390 } }} },
        // Bars 0..2 would need 1406 and 770 intervals here: the caps hold them.
        { 48000.0, { 0, 0, 0, 0, 0 }, { 1405, 769, 769, 487, 487 },
          {{ { 164, 1223 }, { 95, 685 }, { 150, 635 }, { 79, 415 }, { 55, 407 } }} },
        { 44100.0, { 100, 100, 100, 100, 100 }, { 825, 222, 222, 147, 147 },
          {{ { 96, 718 }, { 27, 198 }, { 43, 183 }, { 23, 125 }, { 16, 123 } }} },
        { 48000.0, { 100, 100, 100, 100, 100 }, { 861, 232, 232, 154, 154 },
          {{ { 100, 749 }, { 28, 206 }, { 45, 191 }, { 25, 131 }, { 17, 128 } }} },
    };

    // One resonator goes through all the cases, so the grids both grow and shrink between them and
    // nothing of the previous layout may survive in the sizes or indices.
    auto resonator = makeResonator();
    for (const GridCase& c : cases)
    {
        configure (*resonator, c.rate, c.rigidities);
        for (int k = 0; k < Resonator::numBars; ++k)
        {
            const ResonatorBar& bar = resonator->bars[(size_t) k];
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, rigidity " << c.rigidities[(size_t) k] << ", bar " << k);
            EXPECT_EQ (bar.gridSize, c.gridSizes[(size_t) k]);
            // The bar has unit length in the scheme's units, so the spacing is the reciprocal of
            // the number of intervals, not of the number of points, which is one larger.
            EXPECT_DOUBLE_EQ (bar.spacing, 1.0 / c.gridSizes[(size_t) k]);
            EXPECT_EQ (bar.readIndexA, c.readIndices[(size_t) k][0]);
            EXPECT_EQ (bar.readIndexB, c.readIndices[(size_t) k][1]);
        }
    }
}

TEST (Resonator, DefaultSpringLayoutGivesItsIndexPairs)
{
    // Each pair is the index on the first bar, then on the second. Both ends share one default
    // position, so they lie at nearly the same fraction of their grids: spring 0 at 403 of 1167
    // and 180 of 522, both about 0.345. The last two springs close the ring, from bar 4 with 304
    // intervals back to bar 0 with 1167.
    const int expected[10][2] = { { 403, 180 }, { 819, 366 }, { 185, 166 }, { 371, 332 }, { 170, 123 },
                                  { 336, 243 }, { 126, 113 }, { 247, 222 }, { 116, 448 }, { 225, 864 } };
    auto resonator = makeResonator();
    configure (*resonator, 44100.0);
    for (int s = 0; s < Resonator::numSprings; ++s)
    {
        EXPECT_EQ (resonator->springs[(size_t) s].indexFirst, expected[s][0]) << "spring " << s;
        EXPECT_EQ (resonator->springs[(size_t) s].indexSecond, expected[s][1]) << "spring " << s;
    }
}

struct CollisionCase
{
    const char* name;
    int endingSpring;    // its second end lands on ...
    int startingSpring;  // ... the first end of this one
    // In grid points, relative to the meeting point. Even springs lie between 0.01 and 0.49 of a
    // bar and are shifted up, odd ones between 0.51 and 0.99 and are shifted down, so the shift
    // leads away from the nearer end of the bar.
    int expectedShift;
};

TEST (Resonator, SpringsOfOneParityMeetingOnAPointEndOnePointApart)
{
    const CollisionCase cases[] = {
        { "even, bar 1", 0, 2, +1 },
        { "odd, bar 2", 3, 5, -1 },
        { "even, across the ring onto bar 0", 8, 0, +1 },
        { "odd, across the ring onto bar 0", 9, 1, -1 },
    };

    for (const CollisionCase& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto resonator = makeResonator();
        configure (*resonator, 44100.0);

        // Lay the ring out again, springs 0..9 in order as a rebuild does, with
        // the starting spring's first end at the ending spring's second end.
        std::array<double, 10> first {}, second {};
        for (int s = 0; s < 10; ++s)
            first[(size_t) s] = second[(size_t) s] = ResonatorLimits::defaultSpringPosition[(size_t) s];
        // Only the first end of the starting spring is moved; its second end keeps the default, so
        // no other pair is made to meet.
        first[(size_t) c.startingSpring] = second[(size_t) c.endingSpring];
        // Springs 8 and 9 come after springs 0 and 1 in this loop, yet in the last two cases the
        // starting spring, laid out earlier, must still be the one that gives way: spring 0 ends
        // at 449 beside spring 8 at 448.
        for (int s = 0; s < 10; ++s)
            resonator->setSpringPositions (s, first[(size_t) s], second[(size_t) s]);

        const ResonatorSpring& ending = resonator->springs[(size_t) c.endingSpring];
        const ResonatorSpring& starting = resonator->springs[(size_t) c.startingSpring];
        const int sharedBar = Resonator::secondBarOf (c.endingSpring);
        ASSERT_EQ (sharedBar, Resonator::firstBarOf (c.startingSpring));

        // A position from 0 to 1 covers 0.48 of the bar, from a base that depends on the spring's
        // parity. In the first case the ends meet at point 180 of 522 on bar 1, so spring 2 has to
        // start at 181.
        const double base = c.endingSpring % 2 == 0 ? 0.01 : 0.51;
        const int gridSize = resonator->bars[(size_t) sharedBar].gridSize;
        const int meetingPoint = (int) std::floor (gridSize * (0.48 * second[(size_t) c.endingSpring] + base));
        EXPECT_EQ (ending.indexSecond, meetingPoint);
        EXPECT_EQ (starting.indexFirst, meetingPoint + c.expectedShift);
        expectIndicesInside (*resonator);
    }
}

TEST (Resonator, EveryIndexStaysInsideItsGridOverTheWholeSettingRange)
{
    auto resonator = makeResonator();
    for (double rate : { 44100.0, 48000.0 })
        for (double rigidity = 0.0; rigidity <= 100.0; rigidity += 12.5)
            for (double position = 0.0; position <= 1.0 + 1e-9; position += 0.125)
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, rigidity " << rigidity << ", position " << position);
                configure (*resonator, rate, { rigidity, rigidity, rigidity, rigidity, rigidity });
                // Every spring at one position collides wherever parities meet.
                for (int s = 0; s < Resonator::numSprings; ++s)
                    resonator->setSpringPositions (s, position, position);
                expectIndicesInside (*resonator);
                // With the second ends mirrored, ends of one parity meet on a bar only at position
                // 0.5. At 0 and 1 they take opposite limits, 0.01 and 0.49 for even springs, 0.51
                // and 0.99 for odd ones. This also lays the springs out anew over the collided
                // layout, without a configure in between.
                for (int s = 0; s < Resonator::numSprings; ++s)
                    resonator->setSpringPositions (s, position, 1.0 - position);
                expectIndicesInside (*resonator);
            }
}

TEST (Resonator, CouplingFactorsReachTheFourSpringsEndingOnEachBar)
{
    auto resonator = makeResonator();
    // Unequal rigidities give the bars unequal spacings, and the loop below gives them unequal
    // losses. A coupling factor taken from the wrong bar would therefore show up as a different
    // number.
    configure (*resonator, 44100.0, { 0, 25, 50, 75, 100 });
    for (int k = 0; k < Resonator::numBars; ++k)
        resonator->setBarDecay (k, 1.0 + 3.0 * k, 10.0 + 20.0 * k);  // a different sigma0 on each bar

    for (int k = 0; k < Resonator::numBars; ++k)
    {
        const ResonatorBar& bar = resonator->bars[(size_t) k];
        const double dt = resonator->dt;
        // The factor turns a spring force into a displacement of one grid point in one step. It
        // contains sigma0, so setBarDecay, called after the springs were laid out, must refresh
        // the factors on both sides of the bar.
        const double g = dt * dt / ((1.0 + bar.sigma0 * dt) * bar.spacing);
        SCOPED_TRACE (testing::Message() << "bar " << k);
        // Springs 2k and 2k + 1 start on bar k, and the two before them in the ring end on it: for
        // bar 0 these are springs 8 and 9. The sign is opposite at the second end because a spring
        // pulls its two ends in opposite directions.
        EXPECT_DOUBLE_EQ (resonator->springs[(size_t) (2 * k)].couplingFirst, g);
        EXPECT_DOUBLE_EQ (resonator->springs[(size_t) (2 * k + 1)].couplingFirst, g);
        EXPECT_DOUBLE_EQ (resonator->springs[(size_t) ((2 * k + 8) % 10)].couplingSecond, -g);
        EXPECT_DOUBLE_EQ (resonator->springs[(size_t) ((2 * k + 9) % 10)].couplingSecond, -g);
    }
}

//==============================================================================
// Input force

TEST (Resonator, InputForceIsSharedBetweenTheGridPointsAroundBothInputPoints)
{
    auto resonator = makeResonator();
    configure (*resonator, 44100.0);
    // The point numbers and weights below hold for this grid size alone, so the test stops here if
    // it differs.
    ASSERT_EQ (resonator->bars[0].gridSize, 1167);

    const double force = 2.5;
    resonator->applyInputForce (force);
    const double* level = resonator->newest[0];
    // The first input point is at 0.297 x 1167 = 346.599, so point 346 takes 0.401 of the force
    // and 347 takes 0.599. The second is at 0.693 x 1167 = 808.731, giving 0.269 and 0.731. The
    // tolerance covers the three-digit weights.
    EXPECT_NEAR (level[346], 0.401 * force, 0.0005 * force);
    EXPECT_NEAR (level[347], 0.599 * force, 0.0005 * force);
    EXPECT_NEAR (level[808], 0.269 * force, 0.0005 * force);
    EXPECT_NEAR (level[809], 0.731 * force, 0.0005 * force);

    double total = 0.0;
    int touched = 0;
    for (int i = 0; i <= 1167; ++i)
    {
        total += level[i];
        touched += level[i] != 0.0 ? 1 : 0;
    }
    // A bar of this size keeps the two input points far apart, so their pairs do not overlap and
    // exactly four points change.
    EXPECT_EQ (touched, 4);
    EXPECT_NEAR (total, 2.0 * force, 1e-12);  // each point takes the full force
}

TEST (Resonator, InputPointsSweepApartWithThePhaseAndThePhaseWraps)
{
    auto resonator = makeResonator();
    configure (*resonator, 48000.0);
    resonator->setInputBar (3);
    const int gridSize = resonator->bars[3].gridSize;

    // At a quarter period the first point sits 0.02 of the bar lower, the
    // second 0.02 higher.
    resonator->inputPhase = pi / 2.0;
    resonator->applyInputForce (1.0);
    // The sine is 1 here, so the centres 0.297 and 0.693 become 0.277 and 0.713. On bar 3 with 353
    // intervals the first point is at 97.781, which puts 0.219 of the force on point 97 and 0.781
    // on point 98.
    const double x1 = 0.277 * gridSize, x2 = 0.713 * gridSize;
    const int i1 = (int) std::floor (x1), i2 = (int) std::floor (x2);
    const double* level = resonator->newest[3];
    EXPECT_NEAR (level[i1], 1.0 - (x1 - i1), 1e-9);
    EXPECT_NEAR (level[i1 + 1], x1 - i1, 1e-9);
    EXPECT_NEAR (level[i2], 1.0 - (x2 - i2), 1e-9);
    EXPECT_NEAR (level[i2 + 1], x2 - i2, 1e-9);
    for (int k : { 0, 1, 2, 4 })
        expectAllPointsZero (*resonator, k);

    // Movement 100 is a sweep of 0.5 Hz; the phase stays within one period.
    resonator->setInputMovement (100.0);
    const double increment = 0.5 * 2.0 * pi / 48000.0;
    EXPECT_DOUBLE_EQ (resonator->inputIncrement, increment);
    // Half an increment before the end of the period, one step passes the end by half an
    // increment. A wrap that subtracts the period keeps that remainder; one that set the phase to
    // zero would fail the next check.
    resonator->inputPhase = 2.0 * pi - 0.5 * increment;
    // A zero force still advances the phase, so the sweep goes on through silence.
    resonator->applyInputForce (0.0);
    EXPECT_NEAR (resonator->inputPhase, 0.5 * increment, 1e-12);
    // One sweep at 0.5 Hz takes 96000 samples at this rate, so this loop passes the wrap twice.
    for (int n = 0; n < 200000; ++n)
        resonator->applyInputForce (0.0);
    EXPECT_GE (resonator->inputPhase, 0.0);
    EXPECT_LE (resonator->inputPhase, 2.0 * pi);
}

//==============================================================================
// Physics

namespace
{
    // A simply supported sine mode is an exact eigenvector of the scheme.
    // Between steps the latest level is `newest` and the one before it
    // `current`: the next step turns them into `current` and `previous`.
    void loadMode (Resonator& resonator, int bar, int mode, double latestScale, double earlierScale)
    {
        const int gridSize = resonator.bars[(size_t) bar].gridSize;
        for (int i = 0; i <= gridSize; ++i)
        {
            // The ends are set to exact zeros because std::sin of a rounded multiple of pi is not
            // quite zero, and the ends of the bar are fixed.
            const double shape = i == 0 || i == gridSize ? 0.0 : std::sin (mode * pi * i / gridSize);
            resonator.newest[(size_t) bar][i] = latestScale * shape;
            resonator.current[(size_t) bar][i] = earlierScale * shape;
        }
    }

    double modeAmplitude (const Resonator& resonator, int bar, int mode)
    {
        // Sine modes are orthogonal on the grid, and the squares of one mode's samples add up to
        // gridSize / 2. The factor 2 / gridSize therefore returns the scale given to loadMode,
        // while other modes from 1 to gridSize - 1 cancel out.
        const int gridSize = resonator.bars[(size_t) bar].gridSize;
        double projection = 0.0;
        for (int i = 1; i < gridSize; ++i)
            projection += resonator.newest[(size_t) bar][i] * std::sin (mode * pi * i / gridSize);
        return projection * 2.0 / gridSize;
    }

    // cos(omega dt) of a mode of the lossless scheme.
    double modeCosine (const Resonator& resonator, int bar, int mode)
    {
        const ResonatorBar& record = resonator.bars[(size_t) bar];
        const double h = record.spacing;
        // Applied to a sine mode, the fourth difference multiplies it by 16 s^4 / h^4. The
        // two-step recurrence then reads 2 cos = 2 - 16 muSquared s^4, which is the value
        // returned. It stays at or above -1 for every mode when muSquared is at most 1/4; beyond
        // that std::acos in the callers would give NaN.
        const double muSquared = record.kappa * record.kappa * resonator.dt * resonator.dt / (h * h * h * h);
        const double s = std::sin (mode * pi / (2.0 * record.gridSize));
        return 1.0 - 8.0 * muSquared * s * s * s * s;
    }

    double modeFrequency (const Resonator& resonator, int bar, int mode)
    {
        // std::acos gives the phase advance per step in radians; dividing by 2 pi dt turns it into
        // hertz.
        return std::acos (modeCosine (resonator, bar, mode)) / (2.0 * pi * resonator.dt);
    }

    int modeNearest (const Resonator& resonator, int bar, double frequency)
    {
        // A plain scan over the modes the grid can hold. The comparison is strict, so of two
        // equally near modes the lower one is kept.
        int best = 1;
        for (int m = 1; m < resonator.bars[(size_t) bar].gridSize; ++m)
            if (std::abs (modeFrequency (resonator, bar, m) - frequency) < std::abs (modeFrequency (resonator, bar, best) - frequency))
                best = m;
        return best;
    }
}

TEST (Resonator, AConstantDisplacementAtRestStaysPutInTheInterior)
{
    // Away from the ends a bar displaced evenly and not moving feels no
    // force: the interior stencil's weights add up to exactly one, whatever
    // the losses.
    struct Case { double rate; double rigidity; double sustain; double tone; };
    const Case cases[] = { { 44100.0, 20.0, 1.0, 10.0 }, { 48000.0, 0.0, 15.0, 90.0 }, { 44100.0, 100.0, 3.0, 45.0 } };
    auto resonator = makeResonator();
    for (const Case& c : cases)
    {
        // The springs are off, because a spring's pull is not part of the bar's own stencil.
        configure (*resonator, c.rate, { c.rigidity, c.rigidity, c.rigidity, c.rigidity, c.rigidity }, false);
        for (int k = 0; k < Resonator::numBars; ++k)
        {
            resonator->setBarDecay (k, c.sustain, c.tone);
            const ResonatorBar& bar = resonator->bars[(size_t) k];
            // The sum of the new point's stencil: the centre once, and each neighbour weight
            // twice, for the left and the right side. A constant displacement is multiplied by
            // this sum, so anything but one would make a resting bar drift, either growing or
            // sinking.
            const double weights = bar.centre + 2.0 * bar.neighbour + 2.0 * bar.secondNeighbour
                                 + bar.previousCentre + 2.0 * bar.previousNeighbour;
            EXPECT_NEAR (weights, 1.0, 1e-13) << "bar " << k;
            // The small negative allowance is for rounding, since the exact value at tone 10 is
            // zero.
            EXPECT_GT (bar.sigma0, -1e-12);  // tone 10 puts all of the loss on sigma1
            EXPECT_LT (bar.previousNeighbour, 0.0);  // the frequency-dependent loss is on
        }
    }
}

TEST (Resonator, LosslessModesFollowTheDispersionRelationAndKeepTheirShape)
{
    struct Case { double rate; int bar; double rigidity; };
    const Case cases[] = { { 44100.0, 0, 20.0 }, { 48000.0, 0, 0.0 }, { 44100.0, 2, 15.0 },
                           { 48000.0, 3, 100.0 }, { 44100.0, 4, 60.0 } };

    auto resonator = makeResonator();
    for (const Case& c : cases)
    {
        Rigidities rigidities = defaultRigidities;
        rigidities[(size_t) c.bar] = c.rigidity;
        configure (*resonator, c.rate, rigidities, false);
        // The exact cosine below holds for a bar without loss. sigma0 is cleared before the update
        // so that the stencil is rebuilt with neither loss term in it.
        resonator->bars[(size_t) c.bar].sigma0 = 0.0;
        resonator->updateBarCoefficients (c.bar, 0.0);

        const int gridSize = resonator->bars[(size_t) c.bar].gridSize;
        // The list runs from the lowest mode to gridSize - 1, the highest one the grid can carry.
        // On 1167 intervals that is 1, 2, 5, 166, 583 and 1166, so an error that grows with
        // frequency is seen as well as one in the long waves.
        for (int mode : { 1, 2, 5, gridSize / 7, gridSize / 2, gridSize - 1 })
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, bar " << c.bar << ", N " << gridSize << ", mode " << mode);
            const double cosine = modeCosine (*resonator, c.bar, mode);
            const double theta = std::acos (cosine);

            // u(n) = cos(n theta) x mode shape, starting from n = -1 and n = 0.
            resonator->reset();
            loadMode (*resonator, c.bar, mode, 1.0, cosine);
            const int steps = 3000;
            double worst = 0.0;
            for (int n = 1; n <= steps; ++n)
            {
                resonator->step();
                const double expected = std::cos (n * theta);
                for (int i = 0; i <= gridSize; ++i)
                {
                    const double shape = i == 0 || i == gridSize ? 0.0 : std::sin (mode * pi * i / gridSize);
                    // One worst error over all steps and points is kept and tested at the end.
                    // Comparing each point, not just the mode's amplitude, also catches energy
                    // leaking into other modes.
                    worst = std::max (worst, std::abs (resonator->newest[(size_t) c.bar][i] - expected * shape));
                }
            }
            EXPECT_LT (worst, 1e-9);
        }

        // The lowest modes approach the continuous stiff bar, omega = kappa (m pi)^2.
        const double kappa = resonator->bars[(size_t) c.bar].kappa;
        // For mode 3 the continuous bar gives kappa x 9 pi^2 / (2 pi) = 4.5 pi kappa hertz, and
        // the grid has to come within a thousandth of that.
        EXPECT_NEAR (modeFrequency (*resonator, c.bar, 3), kappa * 9.0 * pi * pi / (2.0 * pi), 1e-3 * kappa * 9.0 * pi / 2.0);
    }
}

TEST (Resonator, DecayTimesAt100HzAnd1kHzFollowSustainAndTone)
{
    // The losses are built from 2 x sustain and 2 x sustain x tone % as
    // "6 ln 10 / T" rates. The scheme's loss is an amplitude decay rate, and
    // 60 dB of amplitude take 3 ln 10 / rate: a bar rings for sustain seconds
    // at 100 Hz and for tone % of that at 1 kHz.
    struct Case { int bar; double rigidity; double sustain; double tone; };
    const Case cases[] = { { 0, 20.0, 1.0, 50.0 }, { 0, 0.0, 2.5, 10.0 }, { 1, 10.0, 1.5, 90.0 },
                           { 3, 50.0, 1.0, 30.0 }, { 4, 100.0, 2.0, 60.0 } };

    auto resonator = makeResonator();
    for (const Case& c : cases)
    {
        Rigidities rigidities = defaultRigidities;
        rigidities[(size_t) c.bar] = c.rigidity;
        configure (*resonator, 44100.0, rigidities, false);
        resonator->setBarDecay (c.bar, c.sustain, c.tone);

        // The decay times in seconds at the two frequencies: sustain 1 with tone 50 gives 1 s at
        // 100 Hz and 0.5 s at 1 kHz.
        const double nominal[2] = { c.sustain, c.sustain * c.tone * 0.01 };
        const double frequency[2] = { 100.0, 1000.0 };
        for (int f = 0; f < 2; ++f)
        {
            const int mode = modeNearest (*resonator, c.bar, frequency[f]);
            const double modeHz = modeFrequency (*resonator, c.bar, mode);
            SCOPED_TRACE (testing::Message() << "bar " << c.bar << ", sustain " << c.sustain << ", tone " << c.tone
                                             << ", mode " << mode << " at " << modeHz << " Hz");
            // If the nearest mode were further off than 5 percent, its decay would belong to
            // another frequency and the comparison would mean nothing.
            ASSERT_NEAR (modeHz, frequency[f], 0.05 * frequency[f]);

            resonator->reset();
            // Equal scales on both levels start the mode at rest at its greatest displacement.
            loadMode (*resonator, c.bar, mode, 1.0, 1.0);

            // Peak of the mode over its first cycles, and after a stretch that
            // lets it fall by 20 dB.
            const int window = (int) (3.0 * 44100.0 / modeHz);
            // A third of the 60 dB time takes 20 dB off: 14700 samples for a decay time of 1 s.
            // That keeps the run short and the end level far above rounding noise.
            const int span = (int) (44100.0 * nominal[f] / 3.0);
            double peakStart = 0.0, peakEnd = 0.0;
            for (int n = 0; n < span + window; ++n)
            {
                resonator->step();
                if (n < window)
                    peakStart = std::max (peakStart, std::abs (modeAmplitude (*resonator, c.bar, mode)));
                else if (n >= span)
                    peakEnd = std::max (peakEnd, std::abs (modeAmplitude (*resonator, c.bar, mode)));
            }
            const double fallDb = 20.0 * std::log10 (peakStart / peakEnd);
            // The measured fall is scaled up to 60 dB: 20 dB in a third of a second gives 1 s.
            const double t60 = 60.0 * (span / 44100.0) / fallDb;

            // The loss sigma0 + sigma1 xi meets both decay times on the
            // continuous bar's wave numbers; the nearest mode sits a few hertz
            // from 100 Hz and 1 kHz.
            const ResonatorBar& bar = resonator->bars[(size_t) c.bar];
            const double xiLow = 2.0 * pi * 100.0 / bar.kappa, xiHigh = 2.0 * pi * 1000.0 / bar.kappa;
            // sigma1 is not read from the bar but worked out from the two decay times. The loss is
            // linear in xi, so its slope is the difference of the two rates over the difference of
            // the two xi values. Below tone 100 both differences are negative and the slope is
            // positive.
            const double sigma1 = 6.0 * std::log (10.0) * (1.0 / (2.0 * nominal[0]) - 1.0 / (2.0 * nominal[1])) / (xiLow - xiHigh);
            const double atMode = 3.0 * std::log (10.0) / (bar.sigma0 + sigma1 * 2.0 * pi * modeHz / bar.kappa);
            // The closer bound is against the loss at the mode's real frequency; the wider one
            // against the nominal time also has to take in the distance of the mode from 100 Hz or
            // 1 kHz.
            EXPECT_NEAR (t60, atMode, 0.02 * atMode);
            EXPECT_NEAR (t60, nominal[f], 0.03 * nominal[f]);
        }
    }
}

TEST (Resonator, WithSpringsOffEachBarRingsAlone)
{
    for (int excited = 0; excited < Resonator::numBars; ++excited)
    {
        SCOPED_TRACE (testing::Message() << "excited bar " << excited);
        auto resonator = makeResonator();
        configure (*resonator, 44100.0, defaultRigidities, false);
        // Movement sweeps the input points along the excited bar, so the isolation is tested while
        // the force changes grid points, too.
        resonator->setInputMovement (100.0);
        resonator->setInputBar (excited);

        std::mt19937 random (1234u + (unsigned) excited);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        std::array<float, 10> outputs {};
        double heard = 0.0;
        for (int n = 0; n < 3000; ++n)
        {
            resonator->step();
            // Noise drives the bar for 500 samples, and the other 2500 let it ring freely. The
            // fixed seed above makes each run the same.
            resonator->applyInputForce (n < 500 ? noise (random) : 0.0);
            resonator->readOutputs (outputs.data());
            for (int o = 0; o < 10; ++o)
            {
                // Outputs 2k and 2k + 1 belong to bar k. The silent bars are compared with exact
                // zero, without a tolerance, since nothing at all may reach them when the springs
                // are off.
                if (o / 2 == excited)
                    heard += std::abs (outputs[(size_t) o]);
                else
                    ASSERT_EQ (outputs[(size_t) o], 0.0f) << "output " << o << " at sample " << n;
            }
        }
        EXPECT_GT (heard, 0.0);
        for (int k = 0; k < Resonator::numBars; ++k)
            if (k != excited)
                expectAllPointsZero (*resonator, k);
    }
}

TEST (Resonator, SpringsCarryEnergyAroundTheRing)
{
    auto resonator = makeResonator();
    configure (*resonator, 44100.0);
    std::array<float, 10> outputs {};
    std::array<double, 5> heard {};
    for (int n = 0; n < 20000; ++n)
    {
        resonator->step();
        // A steady push of 100 samples on bar 0 is the sole source of energy; what the other bars
        // show has come through the springs.
        resonator->applyInputForce (n < 100 ? 1.0 : 0.0);
        resonator->readOutputs (outputs.data());
        for (int o = 0; o < 10; ++o)
        {
            ASSERT_TRUE (std::isfinite (outputs[(size_t) o]));
            heard[(size_t) o / 2] = std::max (heard[(size_t) o / 2], (double) std::abs (outputs[(size_t) o]));
        }
    }
    // The bound is loose on purpose of scale: a peak of one thousandth of bar 0's is enough to
    // show that energy arrived.
    for (int k = 1; k < Resonator::numBars; ++k)
        EXPECT_GT (heard[(size_t) k], 1e-3 * heard[0]) << "bar " << k;
}

TEST (Resonator, StiffeningASpringUnderStretchedBarsThrowsNoBurst)
{
    // Bar 0 rings on soft springs, so it moves far from its neighbours; then
    // the two springs to bar 1 stiffen as a host's jump would make them. What
    // they would store at once is many times what the ring holds; added only
    // as their dampers pay for it, the ring stays as loud as it was, and the
    // terms still get where they were sent soon after their walks end.
    struct Case { const char* name; bool linear, cubic; };
    for (const double rate : { 44100.0, 48000.0 })
        for (const auto& c : { Case { "linear", true, false }, Case { "cubic", false, true }, Case { "both", true, true } })
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rate);
            auto resonator = makeResonator();
            configure (*resonator, rate);
            // These are the four springs that end on bar 0: 0 and 1 lead to bar 1, 8 and 9 come
            // from bar 4. The other six keep their configured terms.
            for (const int s : { 0, 1, 8, 9 })
            {
                resonator->setSpringLinearTerms (s, 0.0, 1.0, 40.0);
                resonator->setSpringNonlinearity (s, 0.0, 1.0);
            }

            std::mt19937 random (77u);
            std::uniform_real_distribution<double> noise (-1.0, 1.0);
            std::array<float, 10> outputs {};
            const int stretch = (int) (0.05 * rate);
            // Runs the resonator on from where it stands and returns the largest output of that
            // stretch. The noise generator is captured by reference, so a later driven stretch
            // would continue the sequence.
            const auto loudest = [&] (int steps, bool driven)
            {
                float peak = 0.0f;
                for (int n = 0; n < steps; ++n)
                {
                    resonator->step();
                    resonator->applyInputForce (driven ? noise (random) : 0.0);
                    resonator->readOutputs (outputs.data());
                    // std::max would keep the old peak when given a NaN and so hide it. A
                    // non-finite output sets the peak to infinity instead, which later finite
                    // outputs cannot lower, so the comparison with a finite bound fails.
                    for (const float output : outputs)
                        peak = std::isfinite (output) ? std::max (peak, std::abs (output)) : INFINITY;
                }
                return peak;
            };

            // The driven stretch just charges the ring, so its peak is dropped. The reference is
            // the free ringing after it, which is the condition under which the springs stiffen.
            loudest (stretch, true);
            const float ringing = loudest (stretch, false);
            // With a silent ring the bound below would be zero and there would be no stretched
            // springs to test.
            ASSERT_GT (ringing, 0.0f);

            for (const int s : { 0, 1 })
            {
                if (c.linear)
                    resonator->moveSpringLinearTerms (s, 100.0, 1.5, 40.0);
                if (c.cubic)
                    resonator->walkSpringNonlinearity (s, 100.0, 2.0);
            }
            // The cubic term's walk up takes 0.1 s: two stretches.
            EXPECT_LT (loudest (3 * stretch, false), 1.25f * ringing);

            for (const int s : { 0, 1 })
            {
                const ResonatorSpring& spring = resonator->springs[(size_t) s];
                // The values are compared exactly: the terms have to land on their targets, 405000
                // and -80000, not just come near them. A term that was not sent anywhere must
                // still have the zero it was given at the start.
                EXPECT_FALSE (spring.moving) << "spring " << s;
                EXPECT_EQ (spring.stiffnessTerm, c.linear ? 900.0 * 900.0 / 2.0 : 0.0) << "spring " << s;
                EXPECT_EQ (spring.nonlinearCoefficient, c.cubic ? -std::pow (20.0, 4.0) / 2.0 : 0.0) << "spring " << s;
            }
        }
}

TEST (Resonator, ASpringStiffenedUnderABarHeldAsideDoesNotYankIt)
{
    // A steady push drifts the long, soft bar 0 far aside on soft springs,
    // so the elongation of the springs to bar 1 never swings through zero.
    // Stiffened now, they would yank it back with a burst; they wait instead
    // until the bars come together, as their dampers pay for nothing more.
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        auto resonator = makeResonator();
        configure (*resonator, rate);
        for (const int s : { 0, 1, 8, 9 })
        {
            resonator->setSpringLinearTerms (s, 0.0, 1.0, 40.0);
            resonator->setSpringNonlinearity (s, 0.0, 1.0);
        }

        std::array<float, 10> outputs {};
        const auto loudest = [&] (int steps)
        {
            float peak = 0.0f;
            for (int n = 0; n < steps; ++n)
            {
                resonator->step();
                // The push is constant and goes on after the springs are stiffened, so bar 0 is
                // held to one side during both measurements.
                resonator->applyInputForce (1.0);
                resonator->readOutputs (outputs.data());
                for (const float output : outputs)
                    peak = std::isfinite (output) ? std::max (peak, std::abs (output)) : INFINITY;
            }
            return peak;
        };

        // Half a second of pushing, 22050 samples at 44.1 kHz, gives the level that the second
        // half second is held against. Nothing is said about the terms arriving, because under a
        // steady push they may still be waiting.
        const float pushed = loudest ((int) (0.5 * rate));
        for (const int s : { 0, 1 })
        {
            resonator->moveSpringLinearTerms (s, 100.0, 1.5, 40.0);
            resonator->walkSpringNonlinearity (s, 100.0, 2.0);
        }
        EXPECT_LT (loudest ((int) (0.5 * rate)), 1.25f * pushed);
    }
}

TEST (Resonator, SpringForceMeetsItsCorrectedElongationAndSplitsByMass)
{
    struct Case { int spring; double massFirst, massSecond; };
    const Case cases[] = { { 0, 1.0, 1.0 }, { 0, 1.0, 4.0 }, { 5, 2.0, 1.0 }, { 8, 1.0, 9.0 }, { 9, 3.0, 3.0 } };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "spring " << c.spring << ", masses " << c.massFirst << ", " << c.massSecond);
        // Two equal resonators take the same step, one with the spring and one without. Their
        // difference is what the spring alone did, with the bars' own motion removed.
        auto coupled = makeResonator();
        auto uncoupled = makeResonator();
        const size_t a = (size_t) Resonator::firstBarOf (c.spring), b = (size_t) Resonator::secondBarOf (c.spring);
        for (Resonator* r : { coupled.get(), uncoupled.get() })
        {
            configure (*r, 44100.0, defaultRigidities, false);
            r->bars[a].mass = c.massFirst;
            r->bars[b].mass = c.massSecond;
            r->setSpringNonlinearity (c.spring, 100.0, 2.0);  // a strong cubic term, so it counts
            // Stretch the spring: displace its first end, at rest on the second.
            const int i = r->springs[(size_t) c.spring].indexFirst;
            // After the step these become the current and previous levels, so the law below sees
            // an elongation of 3e-3 and an old one of 2e-3, with the second bar at zero.
            r->newest[a][i] = 3e-3;
            r->current[a][i] = 2e-3;
        }
        coupled->setSpringOn (c.spring, true);
        coupled->step();
        uncoupled->step();

        const ResonatorSpring& spring = coupled->springs[(size_t) c.spring];
        const int i = spring.indexFirst, j = spring.indexSecond;
        const double moveFirst = coupled->newest[a][i] - uncoupled->newest[a][i];
        const double moveSecond = coupled->newest[b][j] - uncoupled->newest[b][j];
        // Without this a spring that did nothing would give a force of zero and could pass the
        // proportional checks.
        ASSERT_NE (moveFirst, 0.0);

        // The ends move by couplingFirst x F and (mass ratio) x couplingSecond x F.
        const double force = moveFirst / spring.couplingFirst;
        // Masses 1 and 4 give a ratio of 0.25, so the second end takes a quarter of couplingSecond
        // x F. couplingSecond is negative, which makes the two ends move in opposite directions.
        const double m = c.massFirst / c.massSecond * spring.couplingSecond;
        EXPECT_NEAR (moveSecond, m * force, 1e-12 * std::abs (m * force));

        // F is the force law at the corrected new elongation.
        const double elongation = coupled->current[a][i] - coupled->current[b][j];
        const double elongationOld = coupled->previous[a][i] - coupled->previous[b][j];
        const double elongationNew = coupled->newest[a][i] - coupled->newest[b][j];
        // The cubic term is split: the square is taken at the middle level, here 9e-6 x
        // nonlinearCoefficient, and multiplies the new and old elongations. The force is thus
        // linear in the unknown new elongation and can be solved for directly, without iteration.
        const double q = spring.nonlinearCoefficient * elongation * elongation;
        const double law = (q + spring.linearCoefficientNew) * elongationNew + (q + spring.linearCoefficientOld) * elongationOld;
        EXPECT_NEAR (force, law, 1e-9 * std::abs (force));

        // Nothing else moved.
        for (size_t k = 0; k < 5; ++k)
            for (int p = 0; p <= coupled->bars[k].gridSize; ++p)
                if (! ((k == a && p == i) || (k == b && p == j)))
                    ASSERT_EQ (coupled->newest[k][p], uncoupled->newest[k][p]) << "bar " << k << " point " << p;
    }
}

//==============================================================================
// Lifecycle

TEST (Resonator, ResetLeavesExactSilence)
{
    auto resonator = makeResonator();
    configure (*resonator, 48000.0);
    resonator->setInputMovement (50.0);
    std::array<float, 10> outputs {};
    for (int n = 0; n < 2000; ++n)
    {
        resonator->step();
        resonator->applyInputForce (std::sin (n * 0.05));
        resonator->readOutputs (outputs.data());
    }
    // Kept from before the reset, to show that the reset clears the motion but leaves the grid as
    // it was.
    const int gridSize = resonator->bars[0].gridSize;
    resonator->reset();
    EXPECT_EQ (resonator->inputPhase, 0.0);
    EXPECT_EQ (resonator->bars[0].gridSize, gridSize);  // settings survive a reset
    EXPECT_GT (resonator->inputIncrement, 0.0);

    // Stepping on without force shows that no level kept a remainder that would sound later; the
    // outputs must be exact zeros, not just small.
    for (int n = 0; n < 500; ++n)
    {
        resonator->step();
        resonator->applyInputForce (0.0);
        resonator->readOutputs (outputs.data());
        for (float value : outputs)
            ASSERT_EQ (value, 0.0f) << "sample " << n;
    }
    for (int k = 0; k < Resonator::numBars; ++k)
        expectAllPointsZero (*resonator, k);
}

TEST (Resonator, HostileSettingsKeepEveryIndexInsideAndEverySampleFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double hostile[] = { nan, inf, -inf, 1e300, -1e300, std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(),
                               -1.0, 101.0, 1.0000001, -0.0 };
    // Index 5 is one past the last bar but is a real spring, and 10 is one past the last spring.
    // The bar and spring setters therefore get values on both sides of their own limits.
    const int hostileIndices[] = { -1, 5, 10, 11, INT_MIN, INT_MAX };

    for (double rate : { 44100.0, 48000.0 })
        for (double value : hostile)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, value " << value);
            auto resonator = makeResonator();
            configure (*resonator, rate);

            for (int index : hostileIndices)
            {
                resonator->setBarRigidity (index, 50.0, 5.0, 60.0);
                resonator->setBarDecay (index, 5.0, 60.0);
                resonator->updateBarCoefficients (index, 1.0);
                resonator->setBarCouplingFactor (index);
                resonator->setSpringPositions (index, 0.5, 0.5);
                resonator->setSpringOn (index, true);
                resonator->setSpringLinearTerms (index, 1.0, 1.0, 1.0);
                resonator->setSpringNonlinearity (index, 1.0, 1.0);
                resonator->setInputBar (index);
                // Whatever index it was given, the input bar must stay usable, because
                // applyInputForce needs one for each sample.
                EXPECT_GE (resonator->inputBar, 0);
                EXPECT_LT (resonator->inputBar, Resonator::numBars);
            }

            for (int k = 0; k < Resonator::numBars; ++k)
                resonator->setBarRigidity (k, value, value, value);
            for (int s = 0; s < Resonator::numSprings; ++s)
            {
                resonator->setSpringPositions (s, value, value);
                resonator->setSpringOn (s, true);
                resonator->setSpringLinearTerms (s, value, value, value);
                resonator->setSpringNonlinearity (s, value, value);
            }
            // The decay is set after the rigidity, on the grid that the value has just produced.
            // The coefficients are then updated with the value in both signs, as a negative loss
            // would feed energy in.
            for (int k = 0; k < Resonator::numBars; ++k)
            {
                resonator->setBarDecay (k, value, value);
                resonator->updateBarCoefficients (k, value);
                resonator->updateBarCoefficients (k, -value);
            }
            resonator->setInputMovement (value);
            expectIndicesInside (*resonator);

            // The coefficients are checked before any sound is made: a non-finite one would spread
            // through the levels, and the output check alone would not tell where it came from.
            for (const ResonatorBar& bar : resonator->bars)
                for (double coefficient : { bar.endCentre, bar.centre, bar.neighbour, bar.secondNeighbour,
                                            bar.previousCentre, bar.previousNeighbour, bar.sigma0 })
                    ASSERT_TRUE (std::isfinite (coefficient));
            for (const ResonatorSpring& spring : resonator->springs)
                for (double coefficient : { spring.nonlinearCoefficient, spring.linearCoefficientNew,
                                            spring.linearCoefficientOld, spring.couplingFirst, spring.couplingSecond })
                    ASSERT_TRUE (std::isfinite (coefficient));
            ASSERT_TRUE (std::isfinite (resonator->inputIncrement));

            resonator->reset();
            std::array<float, 10> outputs {};
            for (int n = 0; n < 2000; ++n)
            {
                // Moving the input to another bar on each sample also tests the switch itself
                // while the ring is in motion.
                resonator->setInputBar (n % 5);
                resonator->step();
                resonator->applyInputForce (n % 50 == 0 ? 1.0 : 0.0);
                resonator->readOutputs (outputs.data());
                for (float output : outputs)
                    ASSERT_TRUE (std::isfinite (output)) << "sample " << n;
            }
        }
}

TEST (Resonator, OutOfRangeSettingsTakeTheNearestLimitAndNonFiniteOnesTheDefault)
{
    auto reference = makeResonator();
    auto resonator = makeResonator();
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case { double given, meant; };
    // A meant value of -1 stands for the default. Infinity is not finite and so gives the default,
    // while 1e300 is finite and gives the upper limit, 100.
    const Case rigidities[] = { { nan, -1.0 }, { std::numeric_limits<double>::infinity(), -1.0 },
                                { 1e300, 100.0 }, { -5.0, 0.0 }, { 250.0, 100.0 } };
    for (const Case& c : rigidities)
    {
        SCOPED_TRACE (testing::Message() << "rigidity " << c.given);
        // The tested resonator starts from the defaults and is then given the raw value, while the
        // reference is configured with the meant one. Both must reach the same grid and exactly
        // the same centre weight.
        configure (*resonator, 44100.0);
        Rigidities meant = defaultRigidities;
        if (c.meant >= 0.0)
            meant.fill (c.meant);
        configure (*reference, 44100.0, meant);
        for (int k = 0; k < Resonator::numBars; ++k)
            resonator->setBarRigidity (k, c.given, 5.0, 60.0);
        for (int k = 0; k < Resonator::numBars; ++k)
        {
            EXPECT_EQ (resonator->bars[(size_t) k].gridSize, reference->bars[(size_t) k].gridSize);
            EXPECT_EQ (resonator->bars[(size_t) k].centre, reference->bars[(size_t) k].centre);
        }
    }

    const Case positions[] = { { nan, -1.0 }, { -std::numeric_limits<double>::infinity(), -1.0 },
                               { 7.0, 1.0 }, { -7.0, 0.0 } };
    for (const Case& c : positions)
    {
        SCOPED_TRACE (testing::Message() << "position " << c.given);
        configure (*resonator, 44100.0);
        configure (*reference, 44100.0);
        for (int s = 0; s < Resonator::numSprings; ++s)
        {
            // The default differs from spring to spring, so it is looked up for each one.
            const double meant = c.meant >= 0.0 ? c.meant : ResonatorLimits::defaultSpringPosition[(size_t) s];
            resonator->setSpringPositions (s, c.given, c.given);
            reference->setSpringPositions (s, meant, meant);
        }
        for (int s = 0; s < Resonator::numSprings; ++s)
        {
            EXPECT_EQ (resonator->springs[(size_t) s].indexFirst, reference->springs[(size_t) s].indexFirst);
            EXPECT_EQ (resonator->springs[(size_t) s].indexSecond, reference->springs[(size_t) s].indexSecond);
        }
    }
}

TEST (Resonator, ACoarserGridKeepsItsSpringsOnIt)
{
    // Springs laid out on the finest grids, then the bars made as rigid as
    // they go, without laying the springs out again.
    auto resonator = makeResonator();
    // On bar 0 the grid goes from 1405 intervals to 861. An odd spring end at position 1 sits near
    // 0.99 x 1405, about point 1390, which is far outside the new grid unless setBarRigidity
    // brings it back in.
    configure (*resonator, 48000.0, { 0, 0, 0, 0, 0 });
    for (int s = 0; s < Resonator::numSprings; ++s)
        resonator->setSpringPositions (s, 1.0, 1.0);
    for (int k = 0; k < Resonator::numBars; ++k)
        resonator->setBarRigidity (k, 100.0, 5.0, 60.0);
    expectIndicesInside (*resonator);
}

TEST (Resonator, UnpreparedResonatorStepsSafely)
{
    auto resonator = makeResonator();
    // No dt, rigidity or spring layout has been set here, so the state left by construction alone
    // must already have valid grid sizes and indices.
    expectIndicesInside (*resonator);
    std::array<float, 10> outputs {};
    resonator->step();
    resonator->applyInputForce (1.0);
    resonator->readOutputs (outputs.data());
    for (float output : outputs)
        EXPECT_TRUE (std::isfinite (output));
}
