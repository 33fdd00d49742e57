/*
 * Copies the triangles a panel added to the draw list and, once the panel stops being drawn,
 * replays them fading and sinking until their time is up. Begin notes the list's sizes before the
 * panel is drawn, Keep copies what was added since, and Finish runs once a frame after every Keep,
 * since it reads and clears the flag that Keep sets. Entries last from frame to frame and go when
 * their fade ends.
 */
#include "desktop/PanelFades.h"

#include <algorithm>

namespace hearth::desktop {

namespace {

// Both halves of the handle count, so a slot reused under a new generation gets an entry of its
// own.
uint64_t Key(Handle h) {
  return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

}  // namespace

PanelFades::Mark PanelFades::Begin(const ImDrawList* list) {
  return {list->VtxBuffer.Size, list->IdxBuffer.Size};
}

void PanelFades::Keep(Handle panel, const ImDrawList* list, const Mark& from) {
  Shown& shown = shown_[Key(panel)];
  shown.drawn = true;
  // A panel shown again in mid-fade drops its fade here and starts afresh.
  shown.closedAt = -1.0;
  shown.pieces.clear();
  // The commands that hold the panel's indices (the one it began in may be
  // any: the list keeps an empty one at its end while an earlier one grows).
  for (int c = 0; c < list->CmdBuffer.Size; ++c) {
    const ImDrawCmd& cmd = list->CmdBuffer[c];
    // Only the part of a command past the mark is copied: with the mark at index 120, a command of
    // 60 indices from 90 gives 120 to 149.
    const int first = std::max(static_cast<int>(cmd.IdxOffset), from.indices);
    const int end = std::min(static_cast<int>(cmd.IdxOffset + cmd.ElemCount), list->IdxBuffer.Size);
    if (first >= end || cmd.UserCallback) continue;
    Piece piece;
    piece.texture = cmd.TextureId;
    piece.vertices.reserve(static_cast<size_t>(end - first));
    for (int i = first; i < end; ++i) {
      const unsigned v = cmd.VtxOffset + list->IdxBuffer[i];
      if (v < static_cast<unsigned>(from.vertices) || v >= static_cast<unsigned>(list->VtxBuffer.Size))
        continue;  // not the panel's (never: its indices name its own vertices)
      // Indices are resolved now, so the copy needs nothing from this frame's list later.
      piece.vertices.push_back(list->VtxBuffer[static_cast<int>(v)]);
    }
    piece.vertices.resize(piece.vertices.size() / 3 * 3);
    if (!piece.vertices.empty()) shown.pieces.push_back(std::move(piece));
  }
}

void PanelFades::Finish(ImDrawList* list, double now, float scale) {
  for (auto it = shown_.begin(); it != shown_.end();) {
    Shown& s = it->second;
    // On this first missed frame the fade is at 0, so the picture is drawn at full strength and in
    // place, without a gap.
    if (!s.drawn && s.closedAt < 0.0) s.closedAt = now;  // not drawn this frame: it starts to go
    s.drawn = false;
    const double gone = s.closedAt < 0.0 ? -1.0 : (now - s.closedAt) / kSeconds;
    if (gone >= 1.0) {
      it = shown_.erase(it);
      continue;
    }
    if (gone >= 0.0) {
      const float k = static_cast<float>(gone);
      // Squared, so most of the fading comes early: halfway through, a quarter of the alpha is
      // left and the panel has sunk 9 reference pixels.
      const float keep = (1.0f - k) * (1.0f - k);
      const ImVec2 down(0.0f, kSink * scale * k);
      list->PushClipRectFullScreen();
      for (const Piece& piece : s.pieces) {
        list->PushTextureID(piece.texture);
        const int n = static_cast<int>(piece.vertices.size());
        list->PrimReserve(n, n);
        for (const ImDrawVert& v : piece.vertices) {
          const ImU32 alpha = static_cast<ImU32>(((v.col >> IM_COL32_A_SHIFT) & 0xFF) * keep);
          const ImU32 col = (v.col & ~IM_COL32_A_MASK) | (alpha << IM_COL32_A_SHIFT);
          // The index goes first, because PrimWriteVtx advances _VtxCurrentIdx.
          list->PrimWriteIdx(static_cast<ImDrawIdx>(list->_VtxCurrentIdx));
          list->PrimWriteVtx(ImVec2(v.pos.x + down.x, v.pos.y + down.y), v.uv, col);
        }
        list->PopTextureID();
      }
      list->PopClipRect();
    }
    ++it;
  }
}

}  // namespace hearth::desktop
