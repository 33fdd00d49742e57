// The game's sounds in the page. They are made by the game's own synthesiser
// (the same bytes the native build writes into build/assets/sounds/), so the
// page does not download them: the sounds the first scene names are made
// before it starts, the rest one at a time between frames once the first
// frame is on the screen, all of them before the player can reach a level.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>

namespace hearth::web {

// Writes the WAV of each synthesised sound whose name is in `wanted` into
// `folder` (made if needed); a sound that is there already is left alone.
void MakeSounds(const std::filesystem::path& folder, const std::unordered_set<std::string>& wanted);

// Starts making the remaining synthesised sounds into `folder`, one between
// each pair of frames, after the game's first frame has been shown.
void MakeOtherSoundsLater(const std::filesystem::path& folder);

// How many synthesised sounds are not yet written (the page's test hook reports it).
int SoundsToMake();

}  // namespace hearth::web
