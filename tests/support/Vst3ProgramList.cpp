/*
 * Asks the component for its unit interface and walks its program lists in order, gathering the
 * names. The result is empty alike for no component, no interface or no programs.
 */
#include "support/Vst3ProgramList.h"

#include "support/Vst3Host.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& instance)
{
    using namespace Steinberg;

    juce::StringArray names;
    auto* component = vst3ComponentOf (instance);
    Vst::IUnitInfo* unitInfo = nullptr;

    if (component == nullptr
        || component->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)) != kResultOk
        || unitInfo == nullptr)
        return names;

    for (int32 list = 0; list < unitInfo->getProgramListCount(); ++list)
    {
        Vst::ProgramListInfo info {};
        if (unitInfo->getProgramListInfo (list, info) != kResultOk)
            continue;

        for (int32 program = 0; program < info.programCount; ++program)
        {
            Vst::String128 name {};
            // A name that cannot be read is skipped, so a position in the result need not equal
            // the program's index.
            if (unitInfo->getProgramName (info.id, program, name) == kResultOk)
                names.add (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))));
        }
    }

    // A successful queryInterface hands over a reference, which is given back here.
    unitInfo->release();
    return names;
}
