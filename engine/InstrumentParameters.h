#pragma once

#include <array>

// The instrument's automatable parameters as the engine reads them: their
// index in the host's list, their range and their default, and the families
// of the bars and springs. The plug-in's parameter table (display names,
// steps, skews) refers to these indices and is checked against these ranges.
namespace InstrumentParameters
{
    // Host parameter index, in the order the parameters are added to the layout.
    enum Param : int
    {
        bar0gain,
        bar1gain,
        bar2gain,
        bar3gain,
        bar4gain,
        drivergain1,
        drivergain2,
        drivergain3,
        drivergain4,
        drive,
        stringoutpos,
        stringpluckpos,
        stringsustain,
        stringtone,
        stringinharm,
        stringchorus,
        sawattack,
        sawdecay,
        sawrelease,
        sawporta,
        sawtone,
        randepth,
        strikerate,
        eqlowfreq,
        eqlowgain,
        eqmidfreq,
        eqmidgain,
        eqhighfreq,
        eqhighgain,
        resonance,
        cutoff,
        filterattack,
        filterdecay,
        filtersustain,
        filterrelease,
        gatethreshold,
        gatedepth,
        gatelfo1,
        gatelfo1host,
        gatelfo2,
        gatephase,
        delaybpm,
        delaynote,
        delayfeedback,
        delaylevel,
        inputbar,
        inputmov,
        nonlinear,
        stiffness,
        bar0sustain,
        bar1sustain,
        bar2sustain,
        bar3sustain,
        bar4sustain,
        bar0tone,
        bar1tone,
        bar2tone,
        bar3tone,
        bar4tone,
        bar0mass,
        bar1mass,
        bar2mass,
        bar3mass,
        bar4mass,
        spr0afreq,
        spr1afreq,
        spr2afreq,
        spr3afreq,
        spr4afreq,
        spr5afreq,
        spr6afreq,
        spr7afreq,
        spr8afreq,
        spr9afreq,
        spr0nonlin,
        spr1nonlin,
        spr2nonlin,
        spr3nonlin,
        spr4nonlin,
        spr5nonlin,
        spr6nonlin,
        spr7nonlin,
        spr8nonlin,
        spr9nonlin,
        spr0t60,
        spr1t60,
        spr2t60,
        spr3t60,
        spr4t60,
        spr5t60,
        spr6t60,
        spr7t60,
        spr8t60,
        spr9t60,
        numParameters
    };

    inline constexpr int numBars = 5;
    inline constexpr int numSprings = 10;

    struct ParameterRange
    {
        float minimum;
        float maximum;
        float defaultValue;
    };

    inline constexpr std::array<ParameterRange, numParameters> parameterRanges {{
        { 0.0f, 100.0f, 30.0f },  // bar0gain
        { 0.0f, 100.0f, 30.0f },  // bar1gain
        { 0.0f, 100.0f, 30.0f },  // bar2gain
        { 0.0f, 100.0f, 30.0f },  // bar3gain
        { 0.0f, 100.0f, 30.0f },  // bar4gain
        { 0.0f, 1.0f, 0.3f },  // drivergain1
        { 0.0f, 1.0f, 0.3f },  // drivergain2
        { 0.0f, 1.0f, 0.6f },  // drivergain3
        { 0.0f, 1.0f, 0.6f },  // drivergain4
        { 0.0f, 100.0f, 0.0f },  // drive
        { 55.0f, 90.0f, 70.0f },  // stringoutpos
        { 0.0f, 100.0f, 70.0f },  // stringpluckpos
        { 1.0f, 15.0f, 7.0f },  // stringsustain
        { 10.0f, 90.0f, 50.0f },  // stringtone
        { 0.0f, 100.0f, 0.0f },  // stringinharm
        { 0.0f, 100.0f, 0.0f },  // stringchorus
        { 0.0f, 1.0f, 0.04f },  // sawattack
        { 0.0f, 9.0f, 0.0f },  // sawdecay
        { 0.0f, 2.0f, 0.2f },  // sawrelease
        { 0.0f, 100.0f, 20.0f },  // sawporta
        { 0.0f, 100.0f, 70.0f },  // sawtone
        { 0.0f, 100.0f, 0.0f },  // randepth
        { 1.0f, 55.0f, 1.0f },  // strikerate
        { 20.0f, 500.0f, 100.0f },  // eqlowfreq
        { -20.0f, 10.0f, -5.0f },  // eqlowgain
        { 500.0f, 5000.0f, 1000.0f },  // eqmidfreq
        { -20.0f, 10.0f, 1.0f },  // eqmidgain
        { 5000.0f, 15000.0f, 12000.0f },  // eqhighfreq
        { -20.0f, 10.0f, -10.0f },  // eqhighgain
        { 1.0f, 100.0f, 70.0f },  // resonance
        { 200.0f, 7000.0f, 3000.0f },  // cutoff
        { 0.0f, 1.0f, 0.1f },  // filterattack
        { 0.3f, 6.0f, 1.0f },  // filterdecay
        { 0.0f, 1.0f, 1.0f },  // filtersustain
        { 0.0f, 2.0f, 0.2f },  // filterrelease
        { 0.2f, 0.8f, 0.6f },  // gatethreshold
        { 30.0f, 100.0f, 100.0f },  // gatedepth
        { 0.5f, 6.0f, 3.0f },  // gatelfo1
        { 1.0f, 4.0f, 2.0f },  // gatelfo1host
        { 0.5f, 2.0f, 0.5f },  // gatelfo2
        { 0.0f, 90.0f, 0.0f },  // gatephase
        { 60.0f, 160.0f, 110.0f },  // delaybpm
        { 1.0f, 4.0f, 2.0f },  // delaynote
        { 0.0f, 100.0f, 40.0f },  // delayfeedback
        { 0.0f, 100.0f, 50.0f },  // delaylevel
        { 0.0f, 4.0f, 0.0f },  // inputbar
        { 0.0f, 100.0f, 0.0f },  // inputmov
        { 0.2f, 2.0f, 1.0f },  // nonlinear
        { 0.2f, 1.5f, 1.0f },  // stiffness
        { 1.0f, 15.0f, 5.0f },  // bar0sustain
        { 1.0f, 15.0f, 5.0f },  // bar1sustain
        { 1.0f, 15.0f, 5.0f },  // bar2sustain
        { 1.0f, 15.0f, 5.0f },  // bar3sustain
        { 1.0f, 15.0f, 5.0f },  // bar4sustain
        { 10.0f, 90.0f, 60.0f },  // bar0tone
        { 10.0f, 90.0f, 60.0f },  // bar1tone
        { 10.0f, 90.0f, 60.0f },  // bar2tone
        { 10.0f, 90.0f, 60.0f },  // bar3tone
        { 10.0f, 90.0f, 60.0f },  // bar4tone
        { 1.0f, 12.0f, 9.0f },  // bar0mass
        { 1.0f, 5.0f, 2.0f },  // bar1mass
        { 1.0f, 5.0f, 2.0f },  // bar2mass
        { 1.0f, 4.0f, 1.0f },  // bar3mass
        { 1.0f, 4.0f, 1.0f },  // bar4mass
        { 0.0f, 100.0f, 20.0f },  // spr0afreq
        { 0.0f, 100.0f, 20.0f },  // spr1afreq
        { 0.0f, 100.0f, 20.0f },  // spr2afreq
        { 0.0f, 100.0f, 20.0f },  // spr3afreq
        { 0.0f, 100.0f, 20.0f },  // spr4afreq
        { 0.0f, 100.0f, 20.0f },  // spr5afreq
        { 0.0f, 100.0f, 20.0f },  // spr6afreq
        { 0.0f, 100.0f, 20.0f },  // spr7afreq
        { 0.0f, 100.0f, 20.0f },  // spr8afreq
        { 0.0f, 100.0f, 20.0f },  // spr9afreq
        { 0.0f, 100.0f, 10.0f },  // spr0nonlin
        { 0.0f, 100.0f, 20.0f },  // spr1nonlin
        { 0.0f, 100.0f, 30.0f },  // spr2nonlin
        { 0.0f, 100.0f, 40.0f },  // spr3nonlin
        { 0.0f, 100.0f, 50.0f },  // spr4nonlin
        { 0.0f, 100.0f, 40.0f },  // spr5nonlin
        { 0.0f, 100.0f, 30.0f },  // spr6nonlin
        { 0.0f, 100.0f, 20.0f },  // spr7nonlin
        { 0.0f, 100.0f, 10.0f },  // spr8nonlin
        { 0.0f, 100.0f, 10.0f },  // spr9nonlin
        { 10.0f, 100.0f, 40.0f },  // spr0t60
        { 10.0f, 100.0f, 40.0f },  // spr1t60
        { 10.0f, 100.0f, 40.0f },  // spr2t60
        { 10.0f, 100.0f, 40.0f },  // spr3t60
        { 10.0f, 100.0f, 40.0f },  // spr4t60
        { 10.0f, 100.0f, 40.0f },  // spr5t60
        { 10.0f, 100.0f, 40.0f },  // spr6t60
        { 10.0f, 100.0f, 40.0f },  // spr7t60
        { 10.0f, 100.0f, 40.0f },  // spr8t60
        { 10.0f, 100.0f, 40.0f },  // spr9t60
    }};

    inline constexpr const ParameterRange& range (Param p) { return parameterRanges[(std::size_t) p]; }

    // The per-bar and per-spring families are contiguous in the list.
    inline Param barGain (int bar)          { return Param (bar0gain + bar); }
    inline Param barSustain (int bar)       { return Param (bar0sustain + bar); }
    inline Param barTone (int bar)          { return Param (bar0tone + bar); }
    inline Param barMass (int bar)          { return Param (bar0mass + bar); }
    inline Param springFrequency (int k)    { return Param (spr0afreq + k); }
    inline Param springNonlinearity (int k) { return Param (spr0nonlin + k); }
    inline Param springDecay (int k)        { return Param (spr0t60 + k); }
}
