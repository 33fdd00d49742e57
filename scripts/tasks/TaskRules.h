// What the household task zones do alike: the dialogue box they reach through
// the scene's Reference marker, the zone's minimap marker, a character's
// animation state machine and its walker.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "scripts/level/ContentGuards.h"

namespace hearth {

class Animator;
class ChatBox;
class NavMeshAgent;
class NavMeshTest;
class Reference;

namespace tasks {

// The ChatBox on the Reference marker's object; a missing one is reported.
ChatBox* ChatBoxOf(const Component& self, const Ref<Reference>& ref, ReportOnce& faults);
// Switches off the minimap marker of the zone's own object.
void HideMarker(const Component& self, ReportOnce& faults);
// The character's animation state machine (on it or a child).
Animator* AnimatorOf(const Component& self, GameObject& character, ReportOnce& faults);
// The walker and navigation agent of a character that walks by navigation;
// false (reported once) when it lacks one of them.
bool WalkerOf(const Component& self, GameObject& character, NavMeshTest*& walker,
              NavMeshAgent*& agent, ReportOnce& faults);

}  // namespace tasks
}  // namespace hearth
