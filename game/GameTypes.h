#pragma once

// Registers every game component type with the ComponentFactory, so content files can
// name them. Each game folder adds its types to the list in GameTypes.cpp.
void RegisterGameTypes();

class AssetDatabase;

// What the game needs of its content beyond the rules of each type: the scene it starts
// from and the components that scene must hold. The start and --validate both apply it.
void RequireGameContent(AssetDatabase& assets);
