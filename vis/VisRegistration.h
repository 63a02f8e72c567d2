#pragma once

// Registers every display type of the application with the object factory, in the order of the
// application's table: "SampleVis", "MetronomeSampleVis", "TuneVis", "MetronomeVis",
// "ThresholdVis", "PowerLightVis", "BeatLightVis". Each type also has its own function, for
// callers that interleave other registrations.
void RegisterVisClasses();
