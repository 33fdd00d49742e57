// A loaded scene's texts in the player's language: every field marked as
// player text (labels, talks, objectives) looked up once as the scene loads,
// so scripts and the typewriter work on the translated text.
#pragma once

namespace hearth {

class Component;
class Scene;

// Replaces the player texts of every component in `scene` by their
// translations (nothing changes in English).
void TranslateSceneTexts(const Scene& scene);
void TranslateComponentTexts(Component& component);

}  // namespace hearth
