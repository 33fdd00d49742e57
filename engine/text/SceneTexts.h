// A loaded scene's texts in the player's language: every field marked as
// player text (labels, talks, objectives) looked up once as the scene loads,
// so scripts and the typewriter work on the translated text; the usual key
// names in them ("W A S D") become the keys the player gave the controls.
#pragma once

namespace hearth {

class Component;
class Scene;
struct KeyMap;

// Replaces the player texts of every component in `scene` by their
// translations (nothing changes in English with the usual keys).
void TranslateSceneTexts(const Scene& scene, const KeyMap& keys);
void TranslateComponentTexts(Component& component, const KeyMap& keys);

}  // namespace hearth
