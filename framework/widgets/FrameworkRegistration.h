#pragma once

// Fills the object factory with what XML may name of the framework: its object types with their
// default documents, its named slots and its signal types, in the framework's registration order,
// and builds the GUI lock. Called once at start-up (and by tests), after the application's own
// registrations; a second call changes nothing, since the first registration of a name wins.
void RegisterFrameworkClasses();
