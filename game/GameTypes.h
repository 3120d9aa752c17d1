#pragma once

// Registers every game component type with the ComponentFactory, so content files can
// name them. Each game folder adds its types to the list in GameTypes.cpp.
void RegisterGameTypes();
