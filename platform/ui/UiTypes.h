#pragma once

// The UI's component types, for content ("Canvas", "RectTransform", "Image", "Button" ...).
// Call once at start, beside RegisterPlatformTypes.
void RegisterUiTypes();
