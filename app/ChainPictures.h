// Pictures of the levels' chains: one drawing a level, its start, each step
// with its kind, the links with the field that makes each, talks with their
// first line, and what no chain reaches in red. Written as Graphviz input
// (levelN.dot) and drawn by Graphviz's `dot` into levelN.svg and levelN.png.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scenes/LevelChain.h"

namespace hearth {

// The Graphviz text of one level's chain.
std::string ChainDot(const LevelGraph& graph);

// Writes levelN.dot, .svg and .png for each graph into `dir` (made if
// missing; SCENE-levelN when the graphs come from more than one scene). False, with the reason on
// `err`, when the folder cannot be written or `dot` is missing or fails.
bool WriteChainPictures(const std::vector<LevelGraph>& graphs, const std::filesystem::path& dir,
                        std::ostream& err);

}  // namespace hearth
