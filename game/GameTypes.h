#pragma once
#include <string>

class AssetDatabase;
class Engine;
class SceneManager;
class UiSystem;

// Registers every game component type with the ComponentFactory, so content files can
// name them. Each game folder adds its types to the list in GameTypes.cpp.
void RegisterGameTypes();

// Every component type the program's content may name: the engine's, the services' and
// the game's.
void RegisterProgramTypes();

// The engine systems the game steps, added to `engine` in their stepping order: physics,
// tweens, animators, particles and the UI (returned: its fonts still need loading).
UiSystem* AddGameSystems(Engine& engine);

// The content database of the program, added to `engine`: every asset kind the engine
// knows, and what the game needs of its content beyond the rules of each type (the scene
// it starts from and what that scene holds). The start and --validate both use it.
AssetDatabase* AddGameContent(Engine& engine, const std::string& contentDir);

// The scene manager of the program, added to `engine`: a scene that goes (a restart, a
// clear save) takes the game's class-level state with it (Game::ResetClassState).
SceneManager* AddGameScenes(Engine& engine, AssetDatabase& assets);
