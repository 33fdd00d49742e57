// Panels that fade out as they close. While a modal panel shows, the
// triangles the UI drew for it (its backdrop, its widgets and their texts)
// are kept from frame to frame; on the first frame it is no longer drawn
// (switched off, or its canvas was), that picture is drawn on over the UI
// for a moment, sinking a little and fading away. It is only a picture: it
// takes no press, and nothing of the game waits for it.
#pragma once

#include <imgui.h>

#include <map>
#include <vector>

#include "engine/core/Ref.h"

namespace hearth::desktop {

class PanelFades {
 public:
  static constexpr double kSeconds = 0.2;  // real seconds a closing panel takes to go
  static constexpr float kSink = 18.0f;    // reference pixels it sinks as it goes

  // Where in `list` a panel's drawing begins; Keep with it once it is drawn.
  struct Mark {
    int vertices = 0;
    int indices = 0;
  };
  static Mark Begin(const ImDrawList* list);
  void Keep(Handle panel, const ImDrawList* list, const Mark& from);
  // After the frame's UI: panels not drawn this frame start to go; those
  // going are drawn into `list`. `scale` turns reference pixels into window ones.
  void Finish(ImDrawList* list, double now, float scale);

 private:
  struct Piece {
    ImTextureID texture = nullptr;
    std::vector<ImDrawVert> vertices;  // three a triangle
  };
  struct Shown {
    std::vector<Piece> pieces;
    bool drawn = false;  // this frame
    double closedAt = -1.0;  // real time it stopped being drawn; < 0 while it shows
  };
  std::map<uint64_t, Shown> shown_;
};

}  // namespace hearth::desktop
