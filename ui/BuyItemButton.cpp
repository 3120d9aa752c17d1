/*
 * Shows one skin in the shop and handles a press on it. SetData stores the item's state and
 * creates or refills its model; UpdateButton then turns that stored state into tint, price text,
 * backgrounds and frame, so it has to run after SetData. FixedUpdate keeps a selected model
 * turning. A press either hands the skin to Game and Stats and refreshes the shop, or pulses the
 * shop's m_bthFree.
 */
#include "ui/BuyItemButton.h"

#include <memory>

#include "effects/EffectProc.h"
#include "effects/FxRotateY.h"
#include "effects/FxScale.h"
#include "game/Game.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/Stats.h"
#include "ui/CarUIFill.h"
#include "ui/WndShopMenu.h"

namespace {
constexpr float kReturnSeconds = 0.2f;
constexpr float kSelectedTurnDegrees = 1.0f;  // per physics step
}  // namespace

void BuyItemButton::Reflect(ClassBuilder& r) {
    r.Field("m_itemNum", &BuyItemButton::m_itemNum);
    r.Field("m_price", &BuyItemButton::m_price);
    r.Field("m_txtPrice", &BuyItemButton::m_txtPrice);
    r.Field("m_itemRoot", &BuyItemButton::m_itemRoot);
    r.Field("m_buttonFrame", &BuyItemButton::m_buttonFrame);
    r.Field("m_lockedBack", &BuyItemButton::m_lockedBack);
    r.Field("m_unlockedBack", &BuyItemButton::m_unlockedBack);
    r.Field("m_enanledColor", &BuyItemButton::m_enanledColor);
    r.Field("m_disabledColor", &BuyItemButton::m_disabledColor);
    r.Field("m_itemScale", &BuyItemButton::m_itemScale);
    r.Field("m_itemAngleX", &BuyItemButton::m_itemAngleX);
    r.Field("m_rootStartAngleY", &BuyItemButton::m_rootStartAngleY);
    r.Method("OnClickBuyJetPack", &BuyItemButton::OnClickBuyJetPack);
}

void BuyItemButton::SetData(int itemNum, int price, const GameObject* go, bool isOpened, bool isSelected) {
    m_itemNum = itemNum;
    m_price = price;
    m_isOpened = isOpened;
    m_isButtonSelected = isSelected;
    // The model is made once, so a later call with another go keeps the first model and only
    // refreshes its fill. Without go or m_itemRoot the state above is still stored.
    if (!m_itemObject && go && m_itemRoot) {
        GameObject* model = Object::Instantiate(go, m_itemRoot->transform());
        model->transform()->SetLocalPosition(Vector3(0.0f, -0.1f, 0.0f));
        model->transform()->SetLocalRotation(Quaternion::identity);
        // The tilt sits on the model and the turn on its holder, so spinning the holder about its
        // own Y axis leaves the tilt as it is.
        model->transform()->SetLocalEulerAngles(Vector3(m_itemAngleX, 0.0f, 0.0f));
        m_itemRoot->transform()->SetLocalEulerAngles(Vector3(0.0f, m_rootStartAngleY, 0.0f));
        m_itemRoot->transform()->SetLocalScale(Vector3(m_itemScale, m_itemScale, m_itemScale));
        m_itemObject = model;
    }
    if (!m_itemObject) return;
    auto* fill = m_itemObject->GetComponent<CarUIFill>();
    if (!fill) fill = m_itemObject->AddComponent<CarUIFill>();
    fill->SetCarFill(isOpened ? 1.0f : 0.0f, true, isOpened);
}

void BuyItemButton::UpdateButton() {
    const bool affordable = Stats::Instance().coins() >= m_price;
    if (m_lockedBack)
        if (auto* back = m_lockedBack->GetComponent<Image>()) back->SetColor(affordable || m_isOpened ? m_enanledColor : m_disabledColor);
    // The text is set only when the price has changed. m_priceShown starts at -1, so a price of 0
    // is still written the first time.
    if (!m_isOpened && m_txtPrice && m_price != m_priceShown) {
        m_txtPrice->SetText(std::to_string(m_price));
        m_priceShown = m_price;
    }
    if (m_lockedBack) m_lockedBack->SetActive(!m_isOpened);
    if (m_unlockedBack) m_unlockedBack->SetActive(m_isOpened);
    if (m_buttonFrame) m_buttonFrame->gameObject()->SetActive(m_isButtonSelected);
    if (!m_isButtonSelected && m_itemRoot) {
        EffectProc* proc = EffectProc::GetProc(m_itemRoot.get());
        // Dropping earlier effects keeps repeated refreshes from stacking return turns; the new
        // one starts at the present angle, so the model doesn't jump.
        proc->ClearEffects();
        const float now = m_itemRoot->transform()->localEulerAngles().y;
        proc->AddEffect(std::make_unique<FxRotateY>(now, m_rootStartAngleY, true, kReturnSeconds, false));
    }
}

void BuyItemButton::FixedUpdate() {
    if (!m_isButtonSelected || !m_itemRoot) return;
    Transform* holder = m_itemRoot->transform();
    holder->SetLocalRotation(holder->localRotation() * Quaternion::Euler(0.0f, kSelectedTurnDegrees, 0.0f));
}

void BuyItemButton::OnClickBuyJetPack() {
    Stats& stats = Stats::Instance();
    WndShopMenu* shop = GetComponentInParent<WndShopMenu>();
    if (stats.coins() >= m_price || m_isOpened) {
        if (Game* game = Game::Instance()) game->SetCarSkin(m_itemNum);
        stats.SetSkin(m_itemNum);
        if (shop) shop->UpdateData();
        return;
    }
    // Not yet to be had: point the player to the random-skin button.
    if (!shop || !shop->m_bthFree) return;
    EffectProc* proc = EffectProc::GetProc(shop->m_bthFree.get());
    // Each step starts at the scale where the one before ends, 1 to 1.2 to 0.9 to 1, so the button
    // finishes at its normal size. Clearing first stops quick presses from queuing up pulses.
    proc->ClearEffects();
    proc->AddEffect(std::make_unique<FxScale>(1.0f, 1.2f, 0.1f, false));
    proc->AddEffect(std::make_unique<FxScale>(1.2f, 0.9f, 0.12f, false));
    proc->AddEffect(std::make_unique<FxScale>(0.9f, 1.0f, 0.1f, false));
}
