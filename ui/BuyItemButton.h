#pragma once
#include "platform/core/Color.h"
#include "platform/core/Behaviour.h"

class Image;
class Text;

// One skin's button in the shop: its model turning on a holder, its price or the opened
// background, and the frame around the selected skin. Opened skins, and locked ones the
// coin balance reaches, can be picked for play.
class BuyItemButton : public Behaviour {
public:
    static void Reflect(ClassBuilder& r);

    void FixedUpdate() override;

    // Makes the model on the first call; every call fills it (opened) or empties it (locked).
    void SetData(int itemNum, int price, const GameObject* go, bool isOpened, bool isSelected);
    void UpdateButton();
    void OnClickBuyJetPack();

    int m_itemNum = 0;
    int m_price = 0;
    Ref<Text> m_txtPrice;
    Ref<GameObject> m_itemRoot;
    Ref<GameObject> m_itemObject;
    Ref<Image> m_buttonFrame;
    Ref<GameObject> m_lockedBack;
    Ref<GameObject> m_unlockedBack;
    Color m_enanledColor = Color::white;
    Color m_disabledColor = Color::gray;
    float m_itemScale = 60.0f;
    float m_itemAngleX = 20.0f;
    float m_rootStartAngleY = 200.0f;
    bool m_isOpened = false;
    bool m_isButtonSelected = false;

private:
    int m_priceShown = -1;  // the price the text was last set to
};
