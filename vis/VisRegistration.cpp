/*
 * Calls each display type's own registration function in turn, so every listed type is known to
 * the factory afterwards.
 */
#include "vis/VisRegistration.h"

#include "vis/GradientVis.h"
#include "vis/MetronomeVis.h"
#include "vis/ObjectSliderVis.h"
#include "vis/SampleVis.h"
#include "vis/TuneVis.h"

void RegisterVisClasses()
{
    RegisterSampleVis();
    RegisterMetronomeSampleVis();
    RegisterTuneVis();
    RegisterMetronomeVis();
    RegisterThresholdVis();
    RegisterPowerLightVis();
    RegisterBeatLightVis();
}
