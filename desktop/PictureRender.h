// `hearth render-pictures`: the pictures the game draws of itself with its
// own renderer, written as PNG files into the build's asset folder:
// - level0 ... level19, level selection's pictures: the gameplay scene at
//   each level as its start sets it up (the level's start marker, its
//   cameras), after a moment of play, without the UI;
// - portrait_mum, _dad, _son, _daughter, _waiter, the speakers of the
//   dialogue boxes: each one's model, head and shoulders, standing.
//
// Draws in an OpenGL context without a window (OffscreenGl), so it runs on
// machines without a display. The engine's and the game's component types
// must be registered before the call.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace hearth::desktop {

struct PictureRenderOptions {
  std::filesystem::path content;  // folder holding build.yaml
  std::filesystem::path assets;   // the build's asset folder (pictures, fonts it already has)
  std::filesystem::path out;      // where the PNG files go (pictures/NAME.png under it)
  double startSeconds = 1.0;      // play before a level's picture is taken
};

// The names of every picture this step makes, in the order it makes them.
std::vector<std::string> RenderedPictureNames();

// Makes every picture; 0 when all were written, 1 (with the reasons on
// `err`) otherwise. A file whose bytes did not change is left alone.
int RenderPictures(const PictureRenderOptions& options, std::ostream& err);

}  // namespace hearth::desktop
