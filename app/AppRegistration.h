#pragma once

// Announces every XML name of the application to the framework's object factory: its types with
// their creators, the slots its documents connect (each with the signal type it accepts) and the
// start-animation signals of its menu buttons. Runs once, before the framework's own
// registrations (the first registration of a name wins) and before the application object is
// made. GUI thread only.
void RegisterApplicationClasses();
