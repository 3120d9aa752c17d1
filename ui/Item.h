#pragma once
#include "platform/core/ClassInfo.h"
#include "platform/core/Ref.h"

class BuyItemButton;

// One skin of the shop, in skin order: its button and its price in coins (content).
struct Item {
    Ref<BuyItemButton> itemButton;
    int price = 0;

    static void Reflect(ClassBuilder& r);
};
