/*
 * Sets up what the engine needs before the game's content can run: the component types, the
 * stepped systems, the asset database and the scene manager. RegisterProgramTypes joins the game's
 * own list with those of the platform, the services and the effects. The Add functions hand
 * subsystems to the engine and return plain pointers for the caller's further setup.
 * AddGameContent has to run before AddGameScenes, because the scene manager is built on the
 * database it returns. Each scene unload leads back to Game, whose class-level state is then
 * cleared.
 */
#include "game/GameTypes.h"

#include "combat/Boss.h"
#include "combat/BossBase.h"
#include "combat/Bullet.h"
#include "combat/CollectWeapon.h"
#include "combat/GandBaseDecor.h"
#include "combat/GangBase.h"
#include "combat/GangStarter.h"
#include "combat/GungmanAnim.h"
#include "combat/Gunman.h"
#include "combat/HealthBar.h"
#include "combat/Puncher.h"
#include "combat/PunchEvent.h"
#include "combat/SkinWeapon.h"
#include "combat/SquadBase.h"
#include "game/AssetCointainer.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/core/ComponentFactory.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ParticleSystemManager.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "services/GameServices.h"
#include "effects/EffectTypes.h"
#include "game/AutoPlayer.h"
#include "game/Game.h"
#include "game/StickClick.h"
#include "level/LevelController.h"
#include "level/LevelPart.h"
#include "level/Target.h"
#include "objects/Character.h"
#include "objects/DestructibleObject.h"
#include "objects/Helicopter.h"
#include "objects/HelicopterStarter.h"
#include "objects/LineHeight.h"
#include "combat/HealthBarImg.h"
#include "combat/SkinChange.h"
#include "combat/Unit.h"
#include "crowd/Follower.h"
#include "crowd/Hero.h"
#include "crowd/JoysctikHandler.h"
#include "level/CameraController.h"
#include "level/CameraScaler.h"
#include "level/CatmullRomGenPoints.h"
#include "level/DayNightMatSwitch.h"
#include "level/FollowerPath.h"
#include "level/FollowerPathController.h"
#include "level/FollowerSaver.h"
#include "level/BGColor.h"
#include "objects/AddForceDown.h"
#include "objects/Coin.h"
#include "objects/LightBlinking.h"
#include "objects/MoveBetweenPoints.h"
#include "objects/MoveBetweenStart.h"
#include "objects/MoveTrigger.h"
#include "objects/ObjectBlinking.h"
#include "objects/ObjectCollide.h"
#include "objects/ParabolaController.h"
#include "objects/ParticleSplat.h"
#include "objects/ParticleSplatDecal.h"
#include "objects/Police.h"
#include "objects/PoliceStart.h"
#include "objects/PropsEffects.h"
#include "objects/QuaternionRotate.h"
#include "objects/RandomMovedCar.h"
#include "objects/Rotate.h"
#include "objects/StaticCar.h"
#include "objects/StreetCarColor.h"
#include "platform/core/ComponentFactory.h"
#include "ui/BannerCover.h"
#include "ui/BuyItemButton.h"
#include "ui/CarUIFill.h"
#include "ui/CoinsUI.h"
#include "ui/DevMenu.h"
#include "ui/GameUI.h"
#include "ui/OutTo.h"
#include "ui/UIProc.h"
#include "ui/UiCheckPoint.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/WndShopMenu.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"

// The type is passed as a template argument, so a new component needs its include above as well as
// a line here. Types of the effects folder are not in this list; they come in through
// RegisterEffectTypes.
void RegisterGameTypes() {
    // Camera, way, crowd snapshot, the level look and the crowd itself.
    ComponentFactory::Register<CameraController>();
    ComponentFactory::Register<CameraScaler>();
    ComponentFactory::Register<CatmullRomGenPoints>();
    ComponentFactory::Register<FollowerSaver>();
    ComponentFactory::Register<FollowerPath>();
    ComponentFactory::Register<FollowerPathController>();
    ComponentFactory::Register<DayNightMatSwitch>();
    ComponentFactory::Register<JoysctikHandler>();
    ComponentFactory::Register<Hero>();
    ComponentFactory::Register<Follower>();
    ComponentFactory::Register<Unit>();
    ComponentFactory::Register<SkinChange>();
    // HealthBarImg and HealthBar are two types with a header each, so neither line covers the
    // other.
    ComponentFactory::Register<HealthBarImg>();
    ComponentFactory::Register<HealthBar>();
    ComponentFactory::Register<MoveBetweenPoints>();

    // Fights: weapons, bullets, squads, the gang and the boss.
    ComponentFactory::Register<SkinWeapon>();
    ComponentFactory::Register<Bullet>();
    ComponentFactory::Register<CollectWeapon>();
    ComponentFactory::Register<PunchEvent>();
    ComponentFactory::Register<Puncher>();
    ComponentFactory::Register<SquadBase>();
    // Not to be confused with Gunman, a type of its own that is registered further down with the
    // final fights.
    ComponentFactory::Register<GungmanAnim>();
    ComponentFactory::Register<Boss>();
    ComponentFactory::Register<GangStarter>();

    // Game and level flow, the final fights and the helicopter.
    ComponentFactory::Register<Game>();
    ComponentFactory::Register<AssetCointainer>();
    ComponentFactory::Register<LevelController>();
    ComponentFactory::Register<LevelPart>();
    ComponentFactory::Register<Target>();
    // GangBase and BossBase are listed here with the level flow, while GangStarter and Boss stand
    // in the group above; look in both groups before adding a fight type.
    ComponentFactory::Register<GangBase>();
    ComponentFactory::Register<GandBaseDecor>();
    ComponentFactory::Register<BossBase>();
    ComponentFactory::Register<Gunman>();
    ComponentFactory::Register<DestructibleObject>();
    ComponentFactory::Register<HelicopterStarter>();
    ComponentFactory::Register<Helicopter>();
    ComponentFactory::Register<Character>();
    ComponentFactory::Register<LineHeight>();

    // The screens: the UI controller, its windows, the HUD and the developer tools.
    ComponentFactory::Register<UIProc>();
    ComponentFactory::Register<GameUI>();
    ComponentFactory::Register<UiCheckPoint>();
    ComponentFactory::Register<CoinsUI>();
    ComponentFactory::Register<CarUIFill>();
    ComponentFactory::Register<BannerCover>();
    // wndMessage and wndGameWin start with a small letter, unlike the other windows, and C++ tells
    // the two spellings apart.
    ComponentFactory::Register<wndMessage>();
    ComponentFactory::Register<WndGameOver>();
    ComponentFactory::Register<wndGameWin>();
    ComponentFactory::Register<WndMainMenu>();
    ComponentFactory::Register<WndRateUS>();
    ComponentFactory::Register<WndShopMenu>();
    ComponentFactory::Register<BuyItemButton>();
    ComponentFactory::Register<DevMenu>();
    ComponentFactory::Register<OutTo>();

    // Street life: the police car on its parabolic path, parked and street cars.
    ComponentFactory::Register<ParabolaController>();
    ComponentFactory::Register<Police>();
    ComponentFactory::Register<PoliceStart>();
    // Cars are split over two groups: RandomMovedCar is registered with the traffic below.
    ComponentFactory::Register<StaticCar>();
    ComponentFactory::Register<StreetCarColor>();

    // Level objects: traffic, props, coins, splats, and the level's backdrop.
    ComponentFactory::Register<MoveTrigger>();
    ComponentFactory::Register<MoveBetweenStart>();
    ComponentFactory::Register<RandomMovedCar>();
    ComponentFactory::Register<Rotate>();
    ComponentFactory::Register<QuaternionRotate>();
    ComponentFactory::Register<LightBlinking>();
    ComponentFactory::Register<ObjectBlinking>();
    ComponentFactory::Register<AddForceDown>();
    ComponentFactory::Register<ObjectCollide>();
    ComponentFactory::Register<PropsEffects>();
    ComponentFactory::Register<Coin>();
    ComponentFactory::Register<ParticleSplat>();
    ComponentFactory::Register<ParticleSplatDecal>();
    ComponentFactory::Register<BGColor>();

    // The touch binding of the stick to Game.onClick, and the bot.
    ComponentFactory::Register<StickClick>();
    // Registered without a condition, so the bot's type is known in ordinary runs too. Being
    // registered does not make it play; that takes an AutoPlayer component on an object.
    ComponentFactory::Register<AutoPlayer>();
}

// Each call adds one area's list. Content cannot name a component whose type is missing from all
// of them, so a new area needs its call here.
void RegisterProgramTypes() {
    RegisterPlatformTypes();
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterParticleTypes();
    RegisterRenderTypes();
    RegisterServiceTypes();
    RegisterUiTypes();
    RegisterEffectTypes();
    RegisterGameTypes();
}

UiSystem* AddGameSystems(Engine& engine) {
    // Each unique_ptr passes ownership to the engine. The order of these lines is the stepping
    // order, so moving one changes which systems have already run when another steps: tweens come
    // after physics, and the UI after the other four.
    engine.AddSubsystem(std::make_unique<PhysicsWorld>());
    engine.AddSubsystem(std::make_unique<TweenManager>());
    engine.AddSubsystem(std::make_unique<AnimatorManager>());
    engine.AddSubsystem(std::make_unique<ParticleSystemManager>());
    // The returned pointer does not own the UI system; the engine does, so the caller must not
    // delete it.
    return engine.AddSubsystem(std::make_unique<UiSystem>());
}

AssetDatabase* AddGameContent(Engine& engine, const std::string& contentDir) {
    auto* assets = engine.AddSubsystem(std::make_unique<AssetDatabase>(contentDir));
    // The asset kinds are added before the pointer is returned, so the caller never gets a
    // database that lacks them.
    RegisterAnimationAssetKinds(*assets);
    RegisterRenderAssetKinds(*assets);
    // Each requirement gives the scene, the component type and the reason in words. The scene name
    // is repeated in all three lines, so renaming the scene means changing each of them.
    assets->RequireInScene("scenes/main", ClassOf<Game>(), "it loads and runs the levels");
    // Asks for the component alone; whether its list holds any template, and whether the template
    // has stages, is tested in Game::LoadLevel.
    assets->RequireInScene("scenes/main", ClassOf<AssetCointainer>(), "it holds the level templates");
    // A won final fight counts as won once the helicopter reports it, so a scene without one could
    // not bring a level to its win.
    assets->RequireInScene("scenes/main", ClassOf<HelicopterStarter>(), "its helicopter ends every won level");
    return assets;
}

SceneManager* AddGameScenes(Engine& engine, AssetDatabase& assets) {
    // The manager is built on the caller's database, passed by reference, so that database has to
    // exist first.
    auto* scenes = engine.AddSubsystem(std::make_unique<SceneManager>(assets));
    // The lambda captures nothing and calls a static method, so it needs no living Game and holds
    // no pointer into the scene that went. The scene's name is ignored: unloading any scene clears
    // the crowd, the saved stage and the stick.
    scenes->sceneUnloaded.Subscribe([](const std::string&) { Game::ResetClassState(); });
    return scenes;
}
