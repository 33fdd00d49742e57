// AutoPlayer's way past what stops the walking member: a closed door is
// opened with its button, and something that moves (a parked car, a walker)
// is gone round with a step to the side, further at each try. Uses the
// player's view of the screen.
#include "app/autoplay/AutoPlayer.h"
#include "app/autoplay/AutoPlayerParts.h"

namespace hearth::autoplay {

using namespace parts;

namespace {

// Walking: moving less than this over `kBlockFrames` frames means something
// (a closed door) stands in the way.
constexpr float kBlockedDistance = 0.3f;
constexpr int64_t kBlockFrames = 30;

}  // namespace

void AutoPlayer::HandleBlocked(InputState& input, glm::vec3 pos,
                               const std::vector<ShownButton>& buttons) {
  // A closed door stops the member: the door button opens it.
  if (!walking_) {
    walking_ = true;
    blockCheckAt_ = pos;
    blockCheckFrame_ = frame_;
  } else if (frame_ - blockCheckFrame_ >= kBlockFrames) {
    bool blocked = Planar(pos - blockCheckAt_) < kBlockedDistance;
    blockCheckAt_ = pos;
    blockCheckFrame_ = frame_;
    if (blocked) {
      if (const ShownButton* door = Doing(buttons, {"DoorManager.OpenDoorProccess"})) {
        if (frame_ - lastPress_ >= kPressGap) {
          Press(input, *door);
          walking_ = false;
        }
      } else if (detourUntil_ <= frame_) {
        // Each try goes the other way, and a little further.
        ++detours_;
        detourSide_ = detours_ % 2 ? 1.0f : -1.0f;
        detourUntil_ = frame_ + kBlockFrames * (1 + detours_ / 2);
        path_.clear();
      }
    }
  }
}

}  // namespace hearth::autoplay
