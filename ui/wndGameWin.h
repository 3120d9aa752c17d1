#pragma once
#include "platform/core/Vector3.h"
#include "ui/Window.h"

class CoinsUI;
class ContentCheck;
class Text;

// The window of a won level. The coin balance is a meter toward the next skin in a fixed
// order: the level's coins fill that skin's model; when they reach its price the skin opens
// and is selected, the balance drops to 0 and the next skin becomes the goal. It offers the
// coins doubled, or the skin at once, for a rewarded advert.
class wndGameWin : public Window {
public:
    static constexpr float kFillDelay = 0.7f;
    static constexpr float kFillSeconds = 0.5f;
    static constexpr float kSettleSeconds = 0.5f;
    static constexpr int kMaxShownCoins = 999;

    static void Reflect(ClassBuilder& r);
    static void CheckContent(const wndGameWin& window, ContentCheck& check);

    using Window::Show;
    // level: the level to play next; carPrice: the next skin's price (0 when none remains).
    void Show(int level, int totalCoins, int itemsAmount, int carPrice);

    void OnClickGetCoins();
    void OnClickGetCoinsX2();
    void OnClickUnlockCar();
    void onClickInstagram();
    // Each packet of coins that reaches the model.
    void FlyComplete(int addcoins);
    // Grants `profit` coins, or unlocks the skin, then fills the model toward its new share.
    Coroutine SetUnlockedCar(int profit, bool forceUnlock);

    void AddScaleEffect(GameObject* go, float delay);
    void ShowUnlockedCar();
    bool IsMoneyEnough(int coins) const;
    bool IsAllCarsNotUnlocked() const;  // a skin remains to be unlocked
    bool IsCarUnlocked(int coins) const;
    float GetUnlockFactor(int addcoins) const;  // (balance + addcoins) / price, within [0, 1]

    // The plain reward shown and the level-end bonus in it (for tests and the bot).
    int ShownReward() const;
    int finishBonus() const { return m_finishBonus; }
    int x2Money() const { return m_x2_money; }

    Ref<Text> m_txtComplete;
    Ref<GameObject> m_txtCarUnlocked;
    Ref<GameObject> m_carCoins;
    Ref<Text> m_txtCarCoins;
    Ref<Text> m_txtCoins;
    Ref<Text> m_txtCoinsX2;
    Ref<Text> m_txtCoinsMoreReward;
    Ref<GameObject> m_btnCoins;
    Ref<GameObject> m_btnCoinsX2;
    Ref<GameObject> m_btnNext;
    Ref<GameObject> m_btnNoThanks;
    Ref<CoinsUI> coinsUI;
    Ref<GameObject> m_instagram;
    Vector3 m_carAngle;
    Ref<GameObject> m_carRoot;
    Ref<GameObject> m_unlockedCar;
    Ref<GameObject> m_confetti;
    int m_totalCoins = 0;
    int m_carPrice = 0;
    int m_itemsAmount = 0;
    int m_coinsAdded = 0;
    int m_coinsAmount = 0;
    int m_finishBonus = 0;
    bool m_isCarUnlocked = false;
    int m_x2_money = 0;
    bool m_carRotated = false;

private:
    void SetFill(float fill);
    void Pulse(float seconds);
};
