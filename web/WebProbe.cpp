// The page's test hook: hearth_probe() describes what the page shows as JSON,
// {"scene", "frame", "time", "soundsToMake", "buttons": [{"name", "text", "x",
// "y", "w", "h"}]}, with the game clock's seconds (time), the sounds the page
// has still to make, and
// every button that responds to a tap now and its rectangle in the canvas's
// CSS pixels (index.html adds the canvas's place on the page). While a
// full-screen ad covers the game, the one button is the ad's ("CloseAd",
// "Close ad").
#include <emscripten.h>

#include <string>
#include <unordered_set>

#include "app/autoplay/PlayerView.h"
#include "desktop/Desktop.h"
#include "desktop/UiPointers.h"
#include "engine/core/Time.h"
#include "engine/hub/Engine.h"
#include "engine/core/Trace.h"
#include "engine/ui/Widgets.h"
#include "web/WebSounds.h"

namespace {

std::string Quoted(std::string_view text) {
  return "\"" + hearth::Trace::Escape(text) + "\"";
}

std::string Number(float v) {
  return hearth::Trace::FormatNumber(static_cast<double>(v));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* hearth_probe() {
  static std::string json;
  const auto game = hearth::desktop::GetRunningGame();
  if (!game || !game->engine) {
    json = R"({"scene":"","frame":0,"time":0,"buttons":[]})";
    return json.c_str();
  }
  const hearth::Engine& engine = *game->engine;
  json = "{\"scene\":" + Quoted(engine.GetActiveScene().GetName()) +
         ",\"frame\":" + std::to_string(game->framesShown) +
         ",\"time\":" + hearth::Trace::FormatNumber(hearth::Time::GetTime()) +
         ",\"soundsToMake\":" + std::to_string(hearth::web::SoundsToMake()) + ",\"buttons\":[";
  const glm::vec2 k = game->windowPerPixel;
  auto add = [&, first = true](std::string_view name, std::string_view text, glm::vec2 min,
                               glm::vec2 size) mutable {
    json += std::string(first ? "" : ",") + "{\"name\":" + Quoted(name) + ",\"text\":" +
            Quoted(text) + ",\"x\":" + Number(min.x * k.x) + ",\"y\":" + Number(min.y * k.y) +
            ",\"w\":" + Number(size.x * k.x) + ",\"h\":" + Number(size.y * k.y) + "}";
    first = false;
  };
  if (game->adCloseMin && game->adCloseMax) {
    // A full-screen ad covers the game: only its close button takes a tap.
    add("CloseAd", "Close ad", *game->adCloseMin, *game->adCloseMax - *game->adCloseMin);
    json += "]}";
    return json.c_str();
  }
  std::unordered_set<uint64_t> seen;
  // Hits are in drawing order; a button drawn in several pieces is listed
  // once, with the piece on its own object (else its first).
  const auto& hits = game->pointers->GetHits();
  for (size_t i = 0; i < hits.size(); ++i) {
    const hearth::desktop::UiHit& hit = hits[i];
    if (!hit.button.index) continue;
    const auto* button = dynamic_cast<const hearth::Button*>(engine.ResolveComponent(hit.button));
    if (!button || !button->RespondsToClicks()) continue;
    const uint64_t key = (static_cast<uint64_t>(hit.button.index) << 32) | hit.button.generation;
    if (!seen.insert(key).second) continue;
    const hearth::GameObject& object = button->GetGameObject();
    hearth::desktop::UiRect rect = hit.rect;
    for (size_t j = i; j < hits.size(); ++j)
      if (hits[j].button == hit.button && hits[j].object == object.GetHandle()) {
        rect = hits[j].rect;
        break;
      }
    add(object.GetName(), hearth::autoplay::LabelOf(object), rect.min, rect.Size());
  }
  json += "]}";
  return json.c_str();
}
