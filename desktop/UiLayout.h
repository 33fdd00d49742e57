// The UI's layout for the window (the rules live with the widgets in
// engine/ui, where the hit test uses them too), under the names the desktop
// code has always used.
#pragma once

#include "engine/ui/UiLayout.h"

namespace hearth::desktop {

using hearth::GetCanvasScale;
using hearth::GetSafeArea;
using hearth::GetTouchTarget;
using hearth::kTouchTargetReference;
using hearth::kMinimumReferenceHeight;
using hearth::kReferenceHeight;
using hearth::kReferenceWidth;
using hearth::PlaceObject;
using hearth::PlaceRect;
using hearth::SafeArea;
using hearth::UiRect;

}  // namespace hearth::desktop
