/*
 * Registers eleven UI component classes with ComponentFactory, one call for each type, so that
 * content can ask for them.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/ComponentFactory.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

// Registration goes by concrete type: a new UI component needs its header included above and a
// line of its own here, as registering a related class such as Toggle does not cover ToggleGroup.
void RegisterUiTypes() {
    ComponentFactory::Register<RectTransform>();
    ComponentFactory::Register<Canvas>();
    ComponentFactory::Register<CanvasScaler>();
    ComponentFactory::Register<CanvasGroup>();
    ComponentFactory::Register<RectMask2D>();
    ComponentFactory::Register<Image>();
    ComponentFactory::Register<Text>();
    ComponentFactory::Register<Button>();
    ComponentFactory::Register<Toggle>();
    ComponentFactory::Register<ToggleGroup>();
    ComponentFactory::Register<Slider>();
}
