#pragma once
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crowd/Follower.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "level/LevelController.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/SceneManager.h"
#include "platform/render/RenderStart.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "progress/ProgressServices.h"
#include "services/GameServices.h"
#include "tests/services/ServicesFixture.h"
#include "ui/UIProc.h"

struct WholeGameFolder {
    TempFolder data;
};

// The whole game as the program assembles it, from the shipped content, with its progress
// and analytics in a fresh data folder: headless, or drawing into a 540 x 960 window.
class WholeGameTest : protected WholeGameFolder, public EngineTest {
protected:
    WholeGameTest() { ResetStatics(); }
    ~WholeGameTest() override { ResetStatics(); }

    // Skips the test where a window was asked for and no GL window can be made.
    void StartGame(bool window) {
        if (window && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RegisterProgramTypes();
        ui = AddGameSystems(engine);
        ASSERT_TRUE(ui->fonts().Load()) << ui->fonts().error();
        AssetDatabase* assets = AddGameContent(engine, THRONGWAY_SOURCE_CONTENT_DIR);

        RenderStartOptions options;
        options.headless = !window;
        options.windowSize = "540x960";
        options.vsync = false;
        options.allowOffscreen = true;
        std::string error;
        if (!StartRenderer(engine, options, error)) GTEST_SKIP() << "no GL window here: " << error;
        render = engine.GetSubsystem<RenderSystem>();
        ASSERT_TRUE(StartProgressServices(engine, data.path(), THRONGWAY_SOURCE_CONTENT_DIR, "", error)) << error;
        ASSERT_TRUE(StartGameServices(engine, data.path(), THRONGWAY_SOURCE_CONTENT_DIR, true, error)) << error;
        network = engine.GetSubsystem<AdNetwork>();
        scenes = AddGameScenes(engine, *assets);
        ASSERT_TRUE(scenes->Load("scenes/main")) << assets->FirstErrorText();
        // Past the launch, with a level loaded and both full-screen adverts ready.
        ASSERT_TRUE(RunUntil([] { return Game::Instance()->m_levelController && ADs::HasRewardedVideo() && ADs::HasInterstitial(); }));
        Frames(30);
    }
    static void ResetStatics() {
        ResetServiceStatics();
        Game::ResetClassState();
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 60 * 60) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    // A tap where `go` is on the screen, once it has sprung in to full size: down, a frame,
    // up, as a finger does.
    void Tap(const GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(RunUntil([go] { return go->activeInHierarchy() && go->transform()->localScale().x > 0.99f; }, 240))
            << go->name << " is not on the screen";
        Vector3 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        TapAt(Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f));
    }
    void TapAt(Vector2 at) {
        EventSystem& events = ui->eventSystem();
        events.PointerDown(at);
        Frames(1);
        events.PointerUp(at);
        Frames(1);
    }

    static UIProc* Screens() { return UIProc::Instance(); }
    static Game* GameController() { return Game::Instance(); }
    static LevelController* Level() { return Game::Instance()->m_levelController.get(); }
    void LoseTheCrowd() {
        while (!LevelController::m_followers.empty()) LevelController::RemoveFollower(LevelController::m_followers.front().get());
        Frames(2);
    }

    std::vector<std::string> Lines(const char* file) const {
        std::vector<std::string> lines;
        std::ifstream in(data.File(file));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The events among `names` in the order the analytics file has them; "name|text" also
    // needs `text` on the event's line.
    std::vector<std::string> Sent(const char* file, const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const std::string& line : Lines(file))
            for (const std::string& n : names) {
                const size_t bar = n.find('|');
                const std::string event = n.substr(0, bar);
                const std::string with = bar == std::string::npos ? "" : n.substr(bar + 1);
                if (line.find("\"event\":\"" + event + "\"") != std::string::npos && line.find(with) != std::string::npos)
                    out.push_back(n);
            }
        return out;
    }

    UiSystem* ui = nullptr;
    RenderSystem* render = nullptr;
    AdNetwork* network = nullptr;
    SceneManager* scenes = nullptr;
};
