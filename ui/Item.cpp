/*
 * Registers a shop item's button and price with ClassBuilder by name.
 */
#include "ui/Item.h"

#include "ui/BuyItemButton.h"

void Item::Reflect(ClassBuilder& r) {
    r.Field("itemButton", &Item::itemButton);
    r.Field("price", &Item::price);
}
