#include "scripts/tasks/ChairBack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace hearth {

void ChairBack::Register(TypeBuilder<ChairBack>& t) {
  t.Field("speed", &ChairBack::speed)
      .Field("delay", &ChairBack::delay)
      .Wait()
      .Field("back", &ChairBack::back)
      .Op("ChairStop", &ChairBack::ChairStop);
}

// The first frame it is enabled: the slide's end is scheduled from then.
void ChairBack::Start() {
  Invoke("ChairStop", delay);
}

void ChairBack::Update() {
  if (stop) return;
  const glm::vec3 axis = back ? glm::vec3(0, 0, -1) : glm::vec3(-1, 0, 0);
  GetTransform().Translate(axis * (speed * Time::GetDeltaTime()));
}

void ChairBack::ChairStop() {
  stop = true;
}

}  // namespace hearth
