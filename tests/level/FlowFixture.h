/*
 * Builds everything a level needs in code, so that level, crowd and finale tests run without asset
 * files. The constructor sets up the engine parts, the lasting scene objects and the templates for
 * followers and the helicopter; LevelTemplate builds a level of a given shape, and Boot registers
 * it and starts the Game. After that the accessors reach the running level and the static crowd
 * list, and the Expect helpers check the windows and the HUD. Static game state is cleared before
 * and after each test.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "combat/GangBase.h"
#include "combat/Gunman.h"
#include "combat/SkinChange.h"
#include "crowd/Follower.h"
#include "crowd/JoysctikHandler.h"
#include "game/AssetCointainer.h"
#include "game/Game.h"
#include "level/CameraController.h"
#include "level/CatmullRomGenPoints.h"
#include "level/FollowerSaver.h"
#include "level/LevelController.h"
#include "level/LevelPart.h"
#include "level/Target.h"
#include "objects/Character.h"
#include "objects/Helicopter.h"
#include "objects/HelicopterStarter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "tests/services/ServicesFixture.h"
#include "tests/ui/WindowKit.h"

// The persistent scene of the game (camera, crowd snapshot, registry, HUD, Game) on a fresh
// engine with the services, and level templates built in code in the asset scene. Stage k
// starts at z = 40k, its target stands 30 further on, the way runs along z through all of
// them. Boot() makes the Game, whose first frame loads the level for the stored number.
class FlowTest : public ServicesTest {
protected:
    // Size of a level built by LevelTemplate. Tests fill it by position, as in {4, 2, 3, 1}, so
    // the order of the fields matters.
    struct LevelShape {
        int stages = 3;
        int gunmen = 2;
        int allies = 2;
        int amountFollowers = 1;
    };

    FlowTest() {
        // The crowd list is static, so it has to be emptied before anything of this test is
        // created.
        ResetClassState();
        Start();
        // Physics and tweening are added before the scene objects, so both are present when the
        // components are made.
        engine.AddSubsystem(std::make_unique<PhysicsWorld>());
        engine.AddSubsystem(std::make_unique<TweenManager>());
        GameObject* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>();
        camera = cam->AddComponent<CameraController>();
        saver = GameObject::Create("Saver")->AddComponent<FollowerSaver>();
        windows = windowkit::Attach(ui);
        hud = windows.hud;
        // Switched on after the windows and the HUD have been attached.
        ui->SetEnabled(true);  // the screens start as in the game
        assets = GameObject::Create("Assets")->AddComponent<AssetCointainer>();
        // A template in the asset scene, apart from the people who walk in the running level.
        assets->m_follower = Ref<Follower>(FollowerTemplate());
        // The weapon kinds without models: enough for everyone to know who holds a gun.
        assets->m_skins = {Skin{}};
        Skin pistol, rifle;
        pistol.weaponType = Skin::WeaponType::pistol;
        rifle.weaponType = Skin::WeaponType::rifle;
        assets->m_gunSkins = {pistol, rifle};
        LevelColorParam colors;
        colors.ambientColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
        assets->m_levelColors.push_back(colors);
        starter = GameObject::Create("Helicopter Starter")->AddComponent<HelicopterStarter>();
        starter->m_helicopterPref = Ref<Helicopter>(HelicopterTemplate());
    }
    // Clears the static state again, so the next test does not inherit followers from this one.
    ~FlowTest() override { ResetClassState(); }

    static void ResetClassState() { Game::ResetClassState(); }

    // Creates the object in the asset scene, unlike a plain Create; it serves as a template and
    // not as part of the running level.
    GameObject* Asset(const std::string& name) { return GameObject::Create(name, &engine.assetScene()); }
    GameObject* AssetChild(GameObject* parent, const std::string& name, const Vector3& position) {
        GameObject* go = Asset(name);
        go->transform()->SetParent(parent->transform(), false);
        // Set after parenting and as a world position. Callers therefore pass absolute places: a
        // gunman is given the gang's own position and not zero.
        go->transform()->SetPosition(position);
        return go;
    }

    // A crowd member: kinematic, so it stays where it is put unless something walks it.
    Follower* FollowerTemplate() {
        GameObject* go = Asset("Follower");
        go->tag = "Follower";
        go->AddComponent<SkinChange>();
        auto* body = go->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        go->AddComponent<CapsuleCollider>();
        return go->AddComponent<Follower>();
    }

    // The finale's helicopter: a body with its rope, rolled up inside.
    Helicopter* HelicopterTemplate() {
        GameObject* go = Asset("Helicopter");
        auto* helicopter = go->AddComponent<Helicopter>();
        GameObject* rope = AssetChild(go, "Rope", Vector3(0.0f, 1.0f, 0.0f));
        // A height of 0 is the rolled-up state; the other two axes keep their full size.
        rope->transform()->SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));
        helicopter->m_rope = Ref<GameObject>(rope);
        return helicopter;
    }

    // Builds a complete level under one root and returns it without registering it, so a test can
    // change it or combine several before calling Boot.
    GameObject* LevelTemplate(const std::string& name, const LevelShape& shape) {
        GameObject* root = Asset(name);
        auto* level = root->AddComponent<LevelController>();
        level->m_AmountFollowers = shape.amountFollowers;
        level->m_FollowerBase = Ref<GameObject>(AssetChild(root, "Crowd", Vector3::zero));

        GameObject* way = AssetChild(root, "Way", Vector3::zero);
        const float end = 40.0f * static_cast<float>(shape.stages);
        // The first and last points are guides 10 units outside the way, which itself runs from 0
        // to the end. Three stages give -10, 0, 120 and 130.
        for (float z : {-10.0f, 0.0f, end, end + 10.0f}) AssetChild(way, "Point", Vector3(0.0f, 0.0f, z));
        // Added after its points, which the component takes from its children.
        level->m_way = Ref<CatmullRomGenPoints>(way->AddComponent<CatmullRomGenPoints>());

        // The gang waits 20 units past the end of the last stage. With three stages that is z =
        // 140, while the last target stands at 110.
        GameObject* gang = AssetChild(root, "Gang", Vector3(0.0f, 0.0f, end + 20.0f));
        auto* base = gang->AddComponent<GangBase>();
        for (int i = 0; i < shape.gunmen; ++i)
            base->m_Gunmans.emplace_back(AssetChild(gang, "Gunman", gang->transform()->position())->AddComponent<Gunman>());
        level->m_GangBase = Ref<GangBase>(base);

        for (int k = 0; k < shape.stages; ++k) {
            const float z = 40.0f * static_cast<float>(k);
            GameObject* stage = AssetChild(root, "Stage " + std::to_string(k), Vector3(0.0f, 0.0f, z));
            auto* part = stage->AddComponent<LevelPart>();
            part->m_alliesAmount = shape.allies;
            part->m_ballPoint = Ref<Transform>(AssetChild(stage, "Start", Vector3(0.0f, 0.0f, z))->transform());
            // The camera marker stands 15 behind the stage start and one unit higher for each
            // stage, 10, 11, 12, so a test can tell from the height which stage's camera is in
            // use.
            GameObject* marker = AssetChild(stage, "Cam", Vector3(0.0f, 10.0f + static_cast<float>(k), z - 15.0f));
            part->m_camera = Ref<Camera>(marker->AddComponent<Camera>());

            GameObject* finish = AssetChild(stage, "Target", Vector3(0.0f, 0.0f, z + 30.0f));
            auto* box = finish->AddComponent<BoxCollider>();
            box->SetSize(Vector3(6.0f, 4.0f, 2.0f));
            // A trigger reports contact without blocking, so the crowd can walk into the target.
            // The box is 2 deep and so reaches from 29 to 31 units past the stage start.
            box->SetIsTrigger(true);
            auto* target = finish->AddComponent<Target>();
            target->m_sign1 = Ref<GameObject>(AssetChild(finish, "Sign1", finish->transform()->position()));
            target->m_sign2 = Ref<GameObject>(AssetChild(finish, "Sign2", finish->transform()->position()));
            target->m_signRing = Ref<GameObject>(AssetChild(finish, "Ring", finish->transform()->position()));
            GameObject* people = AssetChild(finish, "People", finish->transform()->position());
            auto* group = people->AddComponent<Character>();
            // The allies stand in a row to the right of the target, at x = 1, 2 and so on. They
            // get no rigid body here, unlike the follower template.
            for (int i = 0; i < shape.allies; ++i) {
                GameObject* person = AssetChild(people, "Person", finish->transform()->position() + Vector3(1.0f + i, 0, 0));
                person->tag = "Follower";
                person->AddComponent<SkinChange>();
                person->AddComponent<Follower>();
                group->m_objects.emplace_back(person);
            }
            target->m_people = Ref<GameObject>(people);
            part->m_target = Ref<Target>(target);
            // Added in stage order, so the index in this list is the stage number used by Part and
            // m_index.
            level->m_levelParts.emplace_back(part);
        }
        return root;
    }

    // Registers the templates and makes the Game; its first frame loads the stored level.
    void Boot(const std::vector<GameObject*>& levels) {
        // The levels must be registered before the Game runs its first frame, since that frame
        // picks one of them.
        for (GameObject* l : levels) assets->m_levels.emplace_back(l);
        game = GameObject::Create("Game")->AddComponent<Game>();
        Frames(1);
    }
    void Boot(const LevelShape& shape) { Boot({LevelTemplate("Level", shape)}); }

    // Looks the level up on each call, so after a restart or a level change it gives the current
    // one. It needs Boot first, because game is null until then.
    LevelController* Level() const { return game->m_levelController.get(); }
    // at() throws on a bad index, so a mistaken stage number fails the test clearly instead of
    // reading past the list. Member does the same.
    LevelPart* Part(int k) const { return Level()->m_levelParts.at(static_cast<size_t>(k)).get(); }
    int Crowd() const { return static_cast<int>(LevelController::m_followers.size()); }
    Follower* Member(int i) const { return LevelController::m_followers.at(static_cast<size_t>(i)).get(); }

    // A person placed by hand and added to the crowd.
    Follower* Join(const Vector3& position) {
        GameObject* go = GameObject::Create("Member");
        go->tag = "Follower";
        // Placed before joining, so the person is already in position when the registry first sees
        // it.
        go->transform()->SetPosition(position);
        go->AddComponent<SkinChange>();
        // No rigid body is added, so a test that moves the crowd has to give one to the people it
        // joins by hand.
        auto* f = go->AddComponent<Follower>();
        LevelController::AddingHumanInCrowd(f);
        return f;
    }
    // Removes the leader again and again until nobody is left, the way a real loss ends; the last
    // removal is the one that triggers the game over.
    void LoseCrowd() {
        while (!LevelController::m_followers.empty()) LevelController::RemoveFollower(Member(0));
    }
    // The game-over window is up, offering a continue or not; its score counts up to `scores`.
    void ExpectGameOver(bool continueOffered, int scores) {
        // A fatal check leaves this helper alone, so callers that must stop with it wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(windows.over->IsVisible());
        // Exactly one of the two buttons may be active: the restart is hidden while a continue is
        // on offer.
        EXPECT_EQ(windows.over->m_continue->activeSelf(), continueOffered);
        EXPECT_EQ(windows.over->m_restart->activeSelf(), !continueOffered);
        // The score is counted up over time, so it is read after these frames and not at once.
        Frames(30);
        EXPECT_EQ(windows.over->m_txtScores->text(), std::to_string(scores));
    }
    // The win window is up for `level` (the next to play) with the level's coins.
    void ExpectWin(int level, int totalCoins) {
        ASSERT_TRUE(windows.win->IsVisible());
        // The window names the level just finished, one below the next to play: for level 2 it
        // reads "LEVEL 1".
        EXPECT_EQ(windows.win->m_txtComplete->text(), "LEVEL " + std::to_string(level - 1) + "\nCOMPLETED!");
        EXPECT_EQ(windows.win->m_txtCoinsMoreReward->text(), std::to_string(totalCoins));
    }
    // Marks before `stage` complete, `stage` in progress, one mark per stage.
    void ExpectStageMarks(int stages, int stage) {
        // Fatal, because the loop indexes the marks up to the number of stages.
        ASSERT_EQ(hud->m_LevelCheckPoint.size(), static_cast<size_t>(stages));
        for (int i = 0; i < stages; ++i) {
            auto* mark = hud->m_LevelCheckPoint[static_cast<size_t>(i)]->GetComponent<UiCheckPoint>();
            // With 3 stages and stage 1, mark 0 is complete, mark 1 is in progress and mark 2 is
            // neither. Passing the stage count itself expects every mark complete.
            EXPECT_EQ(mark->imgComlete->activeSelf(), i < stage) << "mark " << i;
            EXPECT_EQ(mark->imgInProgress->activeSelf(), i == stage) << "mark " << i;
        }
    }

    CameraController* camera = nullptr;
    FollowerSaver* saver = nullptr;
    windowkit::Windows windows;
    GameUI* hud = nullptr;
    AssetCointainer* assets = nullptr;
    // Null until Boot creates it, while the pointers above are set by the constructor.
    Game* game = nullptr;
    HelicopterStarter* starter = nullptr;
};
