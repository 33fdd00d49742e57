// The content check of the level-complete views: a view that turns round its
// level's target (Success) must see the target's head, with nothing drawn and
// solid (a wall, a wardrobe, a roof) on the line between them, from where it
// starts and all the while it turns before the game stops under the panel.
#pragma once

namespace hearth {

class Engine;
struct ContentReport;
struct SceneDocument;

// Checks the views of the engine's active scene, made from `document` (for
// the places of messages); a blocked view is an error in `report`. Returns
// the number of views checked.
int CheckViews(Engine& engine, const SceneDocument& document, ContentReport& report);

}  // namespace hearth
