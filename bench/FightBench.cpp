// Frame cost of the final fights: 40 crowd members against a gang of 8 (fists, pistols and
// rifles mixed) and 60 against the boss, as whole headless frames (update, fight steps,
// routines, bullets, health bars, animation, physics), next to a walking crowd of the same
// size in the same run as the baseline.
//
// Each iteration builds a fresh level (a switched-off Game and level controller holding the
// arena, as the game has them after the last stage), starts the fight the way the level
// controller does, and times its frames until the fight is decided (at most 4 s of game
// clock): the bare-handed crowd's walk to the meeting line and the fight itself (the boss's
// crowd runs at him). The baseline times 4 s of the same crowd walking with the stick held.
// "ms_per_frame" is the figure to compare; "frames" is how long the fight lasted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ClassState.h"
#include "combat/Boss.h"
#include "combat/BossBase.h"
#include "combat/Bullet.h"
#include "combat/GangBase.h"
#include "combat/GungmanAnim.h"
#include "combat/Gunman.h"
#include "combat/HealthBarImg.h"
#include "combat/PunchEvent.h"
#include "combat/SkinChange.h"
#include "combat/SkinWeapon.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/LevelController.h"
#include "platform/anim/AnimationTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorManager.h"
#include "platform/anim/AnimatorOverrideController.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/FrameLoop.h"
#include "platform/tween/TweenManager.h"
#include "progress/Stats.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

namespace {

// An upper bound, not a fixed length: RunFight stops earlier once Over() is true, which is why it
// divides by the frames actually run.
constexpr int kTimedFrames = 240;  // 4 s of game clock
// The capsules are 0.3 in radius, so neighbours 0.7 apart start with a gap of 0.1 and no overlap.
constexpr float kSpacing = 0.7f;

enum class Fight { Gang, Boss, Walk };

// Two steps up from this source file's path, then into "content". The path is fixed when
// compiling, so the source tree must still be there when the benchmark runs.
std::string ContentDir() { return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string(); }

// One level, ready to be timed: the constructor builds the scene, lets it settle and starts the
// fight or the walk, so a caller only has to time Frame() until Over(). It works on static state
// of the game classes, reset at both ends of its life, so only one may exist at a time.
class Arena {
public:
    Arena(Fight fight, int crowd) : loop_(engine_) {
        Debug::SetConsoleOutput(false);
        ResetGameClassState();
        engine_.AddSubsystem(std::make_unique<PhysicsWorld>());
        engine_.AddSubsystem(std::make_unique<TweenManager>());
        engine_.AddSubsystem(std::make_unique<AnimatorManager>());
        content_ = engine_.AddSubsystem(std::make_unique<AssetDatabase>(ContentDir()));
        // Must precede the first Load below, which asks for an animator asset.
        RegisterAnimationAssetKinds(*content_);
        person_ = dynamic_cast<AnimatorController*>(content_->Load("@animators/person"));
        // A fixed seed, set again for every Arena, so that iterations start from the same random
        // state.
        Random::InitState(7);
        // Needs content_ to be set, as it loads the weapon overrides from there.
        Registry();

        GameObject* ground = GameObject::Create("Ground");
        ground->layer = LayerMask::NameToLayer("Raycast");
        // The box is 1 high and centred on its object, so its top lies at y = 0, where the
        // capsules made by Person have their lowest point.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        stick_ = GameObject::Create("Joystick")->AddComponent<JoysctikHandler>();

        game_ = Off<Game>("Game");
        level_ = Off<LevelController>("Level");
        game_->m_levelController = Ref<LevelController>(level_);
        GameObject* crowdParent = GameObject::Create("Crowd");
        crowdParent->transform()->SetParent(level_->transform(), false);
        level_->m_FollowerBase = Ref<GameObject>(crowdParent);
        // The enemy has to be in place before InitFight below. A walk builds neither, so
        // m_GangBase is not set for it.
        if (fight == Fight::Gang) Gang();
        if (fight == Fight::Boss) BossArena();

        // The smallest square grid that holds the crowd: 40 gives ceil(6.32) = 7 columns, five
        // full rows and one of 5; 60 gives 8 columns, seven full rows and one of 4.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(crowd))));
        for (int i = 0; i < crowd; ++i) {
            // Columns are centred on x = 0 and rows run back from z = 0, away from the enemy at z
            // = 12 or more. With 7 columns x goes from -2.1 to 2.1, and the sixth row stands at z
            // = -3.5.
            const float x = (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns - 1)) * kSpacing;
            const float z = -static_cast<float>(i / columns) * kSpacing;
            Follower* f = Person({x, 0, z}, "Member")->AddComponent<Follower>();
            f->Init();
            LevelController::AddingHumanInCrowd(f);
        }
        for (int i = 0; i < 70; ++i) loop_.StepHeadless(1);  // past Start, the bars and the joining calls
        if (fight == Fight::Walk) {
            // A press, then the direction written straight into the static Input, stands in for a
            // drag. Arena sends no release, so the stick stays held through the timed frames.
            stick_->PointerDownAt(Vector2(0, 0));
            JoysctikHandler::Input = Vector2(0.0f, 1.0f);
        } else {
            level_->InitFight();
        }
    }
    ~Arena() {
        // Runs before engine_ is destroyed, since members go after the destructor's body: the
        // static state is cleared while the objects it may refer to still exist.
        ResetGameClassState();
        Debug::SetConsoleOutput(true);
    }

    void Frame() { loop_.StepHeadless(1); }
    // Either side can end it: the level reports itself finished, or no crowd member is left.
    bool Over() const { return level_->m_levelFinished || LevelController::m_followers.empty(); }

private:
    template <class T>
    T* Off(const std::string& name) {
        // The order matters: the component is added while its object is inactive and disabled
        // before the object is switched on, so it is never active and enabled together. The object
        // itself ends up active because the crowd and the enemy hang beneath the level's.
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        c->SetEnabled(false);
        go->SetActive(true);
        return c;
    }
    // Templates go into the engine's asset scene, apart from the objects that stand in the arena.
    GameObject* Asset(const std::string& name) { return GameObject::Create(name, &engine_.assetScene()); }

    void Registry() {
        registry_ = GameObject::Create("Registry")->AddComponent<AssetCointainer>();
        registry_->m_skins = {Skin{}};
        Skin pistol, rifle;
        pistol.weaponType = Skin::WeaponType::pistol;
        rifle.weaponType = Skin::WeaponType::rifle;
        pistol.skinPrefab = Ref<GameObject>(Gun("Pistol"));
        rifle.skinPrefab = Ref<GameObject>(Gun("Rifle"));
        registry_->m_gunSkins = {pistol, rifle};
        auto overrideOf = [this](const char* name) { return Ref<AnimatorOverrideController>(dynamic_cast<AnimatorOverrideController*>(content_->Load(name))); };
        registry_->m_ovverideACPunch = {overrideOf("@animators/person_punch")};
        registry_->m_ovverideACAxe = {overrideOf("@animators/person_axe")};
        registry_->m_overideACPistol = overrideOf("@animators/person_pistol");
        registry_->m_overideACRifle = overrideOf("@animators/person_rifle");

        GameObject* bullet = Asset("Bullet");
        bullet->tag = "Bullet";
        auto* sphere = bullet->AddComponent<SphereCollider>();
        sphere->SetRadius(0.08f);
        sphere->SetIsTrigger(true);
        bullet->AddComponent<Bullet>();
        registry_->m_bullet = Ref<GameObject>(bullet);

        GameObject* bar = Asset("Bar");
        auto* barKind = bar->AddComponent<HealthBarImg>();
        // The two sprites differ only in the field that receives them: "Fill" becomes m_slider,
        // "Back" becomes m_sliderBack.
        for (const char* part : {"Back", "Fill"}) {
            GameObject* child = Asset(part);
            child->transform()->SetParent(bar->transform(), false);
            child->AddComponent<SpriteRenderer>();
            (std::string(part) == "Fill" ? barKind->m_slider : barKind->m_sliderBack) = Ref<GameObject>(child);
        }
        registry_->m_healthBar = Ref<HealthBarImg>(barKind);
    }

    GameObject* Gun(const std::string& name) {
        GameObject* model = Asset(name);
        auto* weapon = model->AddComponent<SkinWeapon>();
        GameObject* muzzle = Asset("Muzzle");
        muzzle->transform()->SetParent(model->transform(), false);
        muzzle->transform()->SetLocalPosition({0, 1.4f, 0.6f});
        weapon->m_shotPoint = Ref<GameObject>(muzzle);
        return model;
    }

    // A person-sized body with the person's animator on its first child, as the templates make it.
    GameObject* Person(const Vector3& at, const std::string& name, float scale = 1.0f) {
        GameObject* go = GameObject::Create(name);
        // The default suits crowd members; Gang and BossArena overwrite it after the call.
        go->tag = "Follower";
        go->transform()->SetPosition(at);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(40.0f);
        rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        rb->SetDrag(10.0f);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        // Scale changes the capsule only, not the model or the mass. The centre is half the
        // height, so the foot stays at the object's origin: at 3.0 the radius is 0.9, the height
        // 5.4 and the centre 2.7.
        capsule->SetRadius(0.3f * scale);
        capsule->SetHeight(1.8f * scale);
        capsule->SetCenter({0, 0.9f * scale, 0});
        go->AddComponent<SkinChange>();
        GameObject* model = GameObject::Create("Model");
        // Has to be the first child: Gang and BossArena fetch the animator through GetChild(0).
        model->transform()->SetParent(go->transform(), false);
        model->AddComponent<Animator>()->SetController(Ref<AnimatorController>(person_));
        model->AddComponent<PunchEvent>();
        return go;
    }

    void Gang() {
        GameObject* root = GameObject::Create("Gang");
        root->transform()->SetParent(level_->transform(), false);
        auto* gang = root->AddComponent<GangBase>();
        // One entry per gunman, by index: three bare-handed, three with pistols, two with rifles.
        // The array and the loop's 8 must change together.
        const Skin::WeaponType weapons[] = {Skin::WeaponType::hand,  Skin::WeaponType::pistol, Skin::WeaponType::rifle,
                                            Skin::WeaponType::hand,  Skin::WeaponType::pistol, Skin::WeaponType::hand,
                                            Skin::WeaponType::rifle, Skin::WeaponType::pistol};
        for (int i = 0; i < 8; ++i) {
            // Two rows of four, 1.6 apart: x is -2.4, -0.8, 0.8 and 2.4, z is 14 for the first
            // four and 15.6 for the rest.
            GameObject* go = Person({(static_cast<float>(i % 4) - 1.5f) * 1.6f, 0, 14.0f + static_cast<float>(i / 4) * 1.6f}, "Gunman");
            go->tag = "Gunman";
            go->transform()->SetParent(root->transform(), true);
            go->GetComponent<SkinChange>()->m_weaponType = weapons[i];
            auto* anim = go->AddComponent<GungmanAnim>();
            anim->m_animator = Ref<Animator>(go->transform()->GetChild(0)->gameObject()->GetComponent<Animator>());
            auto* gunman = go->AddComponent<Gunman>();
            gunman->m_gungmanAnim = Ref<GungmanAnim>(anim);
            gang->m_Gunmans.emplace_back(gunman);
        }
        level_->m_GangBase = Ref<GangBase>(gang);
    }

    void BossArena() {
        level_->m_isBossLevel = true;
        GameObject* root = GameObject::Create("Boss Base");
        root->transform()->SetParent(level_->transform(), false);
        GameObject* go = Person({0, 0, 12}, "Boss", 3.0f);
        go->tag = "Untagged";
        go->transform()->SetParent(root->transform(), true);
        Animator* animator = go->transform()->GetChild(0)->gameObject()->GetComponent<Animator>();
        animator->SetOverride(Ref<AnimatorOverrideController>(dynamic_cast<AnimatorOverrideController*>(content_->Load("@animators/boss_punch"))));
        auto* boss = go->AddComponent<Boss>();
        boss->m_rb = Ref<Rigidbody>(go->GetComponent<Rigidbody>());
        boss->m_animator = Ref<Animator>(animator);
        auto* base = root->AddComponent<BossBase>();
        base->m_boss = Ref<Boss>(boss);
        base->m_needFollowersForWin = 10;
        // BossBase goes into the same field as the gang, so the constructor starts both fights
        // with the same InitFight call.
        level_->m_GangBase = Ref<GangBase>(base);
    }

    // Declared before loop_, which is built from it and must be destroyed first. The raw pointers
    // below are never deleted here.
    Engine engine_;
    FrameLoop loop_;
    AssetDatabase* content_ = nullptr;
    AnimatorController* person_ = nullptr;
    AssetCointainer* registry_ = nullptr;
    JoysctikHandler* stick_ = nullptr;
    Game* game_ = nullptr;
    LevelController* level_ = nullptr;
};

void RunFight(benchmark::State& state, Fight fight) {
    const int crowd = static_cast<int>(state.range(0));
    double seconds = 0.0;
    double frames = 0.0;
    double left = 0.0;
    for (auto _ : state) {
        // Built and destroyed inside each iteration but outside the clock readings, so set-up, the
        // 70 settling frames and teardown are not timed.
        Arena arena(fight, crowd);
        int run = 0;
        const auto start = std::chrono::steady_clock::now();
        for (; run < kTimedFrames && !arena.Over(); ++run) arena.Frame();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Hands over the measured time, as the benchmarks are registered with UseManualTime.
        state.SetIterationTime(took);
        seconds += took;
        frames += run;
        // Read while the arena still lives, because its destructor resets the class state.
        left += static_cast<double>(LevelController::m_followers.size());
    }
    const double runs = static_cast<double>(state.iterations());
    // Total time over total frames, so long fights weigh more than short ones. Runs of 100, 150
    // and 200 frames taking 0.9 s together give 1000 * 0.9 / 450 = 2 ms, with "frames" at 150.
    state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
    state.counters["frames"] = frames / runs;
    state.counters["crowd_left"] = left / runs;
}

// 40 bare-handed crowd members against 8 gunmen: the meeting line, then the fight.
void BM_FightGang(benchmark::State& state) { RunFight(state, Fight::Gang); }
BENCHMARK(BM_FightGang)->Arg(40)->ArgName("crowd")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// 60 crowd members against the boss.
void BM_FightBoss(benchmark::State& state) { RunFight(state, Fight::Boss); }
BENCHMARK(BM_FightBoss)->Arg(60)->ArgName("crowd")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Baseline: the same crowds walking, stick held.
void BM_FightBaselineWalkingCrowd(benchmark::State& state) { RunFight(state, Fight::Walk); }
// The two sizes match the gang's 40 and the boss's 60, so each fight has its own baseline.
BENCHMARK(BM_FightBaselineWalkingCrowd)->Arg(40)->Arg(60)->ArgName("crowd")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
