#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "ui/Item.h"
#include "ui/Window.h"

class ContentCheck;
class Text;

// The skin shop: every skin of the crowd as a turning model on a button. Opened skins, and
// locked ones the coin balance reaches, can be selected. Two buttons pay with rewarded
// adverts: one gives coins, the other opens a skin after m_rewToCarUnlock adverts, from a
// fixed order first and at random after it. The opened skins are the shop mask in the
// progress store: one character per skin, "1" opened.
class WndShopMenu : public Window {
public:
    static void Reflect(ClassBuilder& r);
    static void CheckContent(const WndShopMenu& shop, ContentCheck& check);

    void onShowWnd() override;
    void OnClickCloseMenu();
    void UpdateData();

    // The mask as one flag per skin of the registry: a missing or other character is locked.
    void GetShopMask();
    static std::vector<bool> ReadShopMask();
    // Opens one skin in the stored mask, rewritten with exactly one character per skin.
    void SetShopMask(int skinToOpen);
    static void OpenSkin(int skinToOpen);

    // The editor price of the next skin the win window's coins go to; 0 when none remains.
    int GetItemPrice() const;
    int GetItemAmout() const { return static_cast<int>(m_bntItems.size()); }
    bool IsCarUnlocked(int index) const;
    bool IsAllCarUnlocked() const;
    bool IsAllFakeRandomCarUnlocked() const;
    int GetRandomCarIndex() const;
    // A random locked skin; -1 when every skin is open.
    int GetRandomLockedCarIndex();
    void FakeRandomCarUnlock();
    void RandomCarUnlock();
    void OnClickRandomCarUnlock();
    void OnClickCoinsRewarded();

    Ref<GameObject> m_shopLight;
    Color m_shopAmbientColor = Color::white;
    Color m_shopFogColor = Color::white;
    std::vector<Item> m_bntItems;
    std::vector<bool> m_shopMask;
    Ref<GameObject> m_bthFree;
    Ref<Text> m_txtDiamonds;
    Ref<Text> m_txtAdsToWatch;
    int m_rewToCarUnlock = 2;
    std::vector<int> m_rewCarUnlockNum{11, 8, 9};

private:
    void UnlockSkin(int k);
    void RefreshMainMenu() const;
};
