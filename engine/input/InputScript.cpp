/*
 * Reads a YAML list of timed steps and plays them as input and as direct changes to scene objects.
 * Load checks the file and passes its text to Parse, which gathers the errors of all steps before
 * giving up, then queues the steps by frame or by time. Apply is meant to be called once a frame:
 * it ends the last call's presses, collects the steps now due and hands them to Run. Input goes
 * into InputState's pending values, so scripts see it from the next latch on, while calls,
 * enabling, moving and sliding act at once.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/core/Registry.h"
#include "engine/input/KeyBindings.h"
#include "engine/yaml/Yaml.h"

namespace hearth {

namespace {

// Longer files are not input scripts anyone wrote or generated on purpose.
constexpr std::uintmax_t kMaxScriptBytes = 256u * 1024u * 1024u;

std::string At(const std::string& file, const yaml::Node& n) {
  return file + ":" + std::to_string(n.GetMark().line + 1) + ":" +
         std::to_string(n.GetMark().column + 1) + ": ";
}

template <size_t N>
std::string JoinNames(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// A name or a list of names.
std::vector<std::string> Names(const yaml::Node& v) {
  std::vector<std::string> out;
  if (v.IsSequence())
    for (const auto& n : v.Items()) out.push_back(n.AsString());
  else
    out.push_back(v.AsString());
  return out;
}

// Key names pass as buttons too, because Press sends them to the right place.
bool IsKnownButton(const std::string& name) {
  return std::find(kButtonNames.begin(), kButtonNames.end(), name) != kButtonNames.end() ||
         KeyFromName(name).has_value();
}

bool IsKnownAxis(const std::string& name) {
  return std::find(kAxisNames.begin(), kAxisNames.end(), name) != kAxisNames.end();
}

std::string KeyList() {
  std::string out;
  for (size_t i = 0; i < static_cast<size_t>(Key::Key_Count); ++i)
    out += (out.empty() ? "" : ", ") + std::string(KeyName(static_cast<Key>(i)));
  return out;
}

void Press(InputState& input, const std::string& name, bool held) {
  // Key names are tried first, and anything else is taken as a virtual button. SetButton accepts
  // any name, so spelling is checked in Parse and not here.
  if (auto key = KeyFromName(name)) {
    input.SetKey(*key, held);
  } else {
    input.SetButton(name, held);
  }
}

// YAML can spell infinity and NaN. A NaN time would pass the `< 0` test, break the sort and never
// come due, holding up the steps queued behind it.
bool ToFiniteDouble(const yaml::Node& n, double& out) {
  return yaml::ToDouble(n, out) && std::isfinite(out);
}

bool ToFiniteFloat(const yaml::Node& n, float& out) {
  return yaml::ToFloat(n, out) && std::isfinite(out);
}

// Checks `call: Type.Operation` (and its arg) against the registry.
void CheckCall(const std::string& file, const yaml::Node& step, InputStep& s,
               std::vector<std::string>& errors) {
  const yaml::Node callNode = step["call"];
  size_t dot = s.call.find('.');
  // There must be text on both sides of the first dot: "Door", ".Open" and "Door." are all
  // refused, and "Door.Open" passes.
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.call.size()) {
    errors.push_back(At(file, callNode) + "call: expected Type.Operation");
    return;
  }
  const std::string typeName = s.call.substr(0, dot);
  const std::string opName = s.call.substr(dot + 1);
  // GameObject.SetActive is handled before the registry lookup, which is for component types. The
  // checked value goes into setActive, which Run tests before it looks at the call text.
  if (s.call == "GameObject.SetActive") {
    if (!s.arg || (*s.arg != 0 && *s.arg != 1))
      errors.push_back(At(file, callNode) + "GameObject.SetActive needs arg 0 or 1");
    else
      s.setActive = *s.arg == 1;
    return;
  }
  const TypeInfo* type = Registry::Get().Find(typeName);
  if (!type) {
    errors.push_back(At(file, callNode) + "call: no component type is named '" + typeName + "'");
    return;
  }
  const OpInfo* op = type->FindOp(opName);
  if (!op) {
    std::string known;
    for (const auto& o : type->ops) known += (known.empty() ? "" : ", ") + o.name;
    errors.push_back(At(file, callNode) + typeName + " has no operation '" + opName + "'" +
                     (known.empty() ? std::string(" (it has none)")
                                    : " (operations: " + known + ")"));
    return;
  }
  // Only a surplus argument is an error. An operation that takes a number may be called without
  // one, and Run then passes 0.
  if (s.arg && !op->takesInt)
    errors.push_back(At(file, step["arg"]) + s.call + " takes no argument");
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::vector<std::string>& errors) {
  std::error_code ec;
  // The error_code form reports failure without throwing, so an unreadable path becomes a message
  // in `errors` like the other problems.
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    errors.push_back(file.string() + ": cannot open the input script (no such file)");
    return std::nullopt;
  }
  if (std::filesystem::is_directory(status)) {
    errors.push_back(file.string() + ": is a folder, not an input script");
    return std::nullopt;
  }
  // Opening a pipe or a device could block or never reach an end, so this test comes before the
  // stream is opened.
  if (!std::filesystem::is_regular_file(status)) {
    errors.push_back(file.string() + ": is not a regular file, so it is not read as an input script");
    return std::nullopt;
  }
  // On failure file_size returns the largest possible value, which would look like an oversized
  // file. Testing ec after the call lets that case through to the open below.
  if (std::filesystem::file_size(file, ec) > kMaxScriptBytes && !ec) {
    errors.push_back(file.string() + ": the input script is larger than 256 MB");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(file.string() + ": cannot open the input script");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str(), file.string(), errors);
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& file,
                                              std::vector<std::string>& errors) {
  std::string parseError;
  yaml::Mark mark;
  auto doc = yaml::Document::Parse(text, parseError, mark);
  if (!doc) {
    errors.push_back(file + ":" + std::to_string(mark.line + 1) + ":" +
                     std::to_string(mark.column + 1) + ": not valid YAML: " + parseError);
    return std::nullopt;
  }
  yaml::Node top = doc->Root();
  InputScript script;
  script.file_ = file;
  // An empty document is a valid script with no steps, not an error.
  if (top.IsNull()) return script;
  if (!top.IsSequence()) {
    errors.push_back(file + ":1:1: an input script is a list of steps");
    return std::nullopt;
  }
  // The caller's list may already hold errors from elsewhere, so success is judged by whether this
  // call added to it.
  size_t before = errors.size();
  for (const yaml::Node& n : top.Items()) {
    if (!n.IsMap()) {
      errors.push_back(At(file, n) + "a step is a map such as {at: 1.5, down: Jump}");
      continue;
    }
    InputStep step;
    // Kept so that Run can point at the step's line when its target turns out to be missing during
    // play.
    step.line = n.GetMark().line + 1;
    // These two flags are judged only after the whole map is read, since a step's keys may come in
    // any order.
    bool action = false;
    bool needsTarget = false;
    for (const auto& pair : n.Pairs()) {
      // Named, not a structured binding: lambdas below use `v` (clang 14 cannot capture bindings).
      const yaml::Node& k = pair.first;
      const yaml::Node& v = pair.second;
      std::string key = k.AsString();
      auto bad = [&](const char* what) {
        errors.push_back(At(file, v) + key + ": expected " + what);
      };
      if (key == "at") {
        if (!ToFiniteDouble(v, step.at) || step.at < 0) {
          bad("seconds (0 or more)");
          step.at = 0;
        }
      } else if (key == "frame") {
        if (!yaml::ToInt64(v, step.frame) || step.frame < 1) {
          bad("a frame number (1 or more)");
          step.frame = 1;
        }
      } else if (key == "axis") {
        if (!v.IsMap()) bad("{Name: value}");
        for (const auto& [an, av] : v.Pairs()) {
          const std::string name = an.AsString();
          float value = 0;
          if (!IsKnownAxis(name))
            errors.push_back(At(file, an) + "'" + name + "' is not an axis (" +
                             JoinNames(kAxisNames) + ")");
          else if (!ToFiniteFloat(av, value))
            errors.push_back(At(file, av) + "axis " + name + ": expected a number");
          // The value is stored even after an error, which does no harm because any error discards
          // the script.
          step.axes[name] = value;
        }
        action = true;
      } else if (key == "down" || key == "up" || key == "press") {
        std::vector<std::string> names = Names(v);
        for (const auto& name : names)
          if (!IsKnownButton(name))
            errors.push_back(At(file, v) + "'" + name + "' is not a button (" +
                             JoinNames(kButtonNames) + ") or key (" + KeyList() + ")");
        // The names are appended, in the order written, to the list that matches the key.
        auto& into = key == "down" ? step.down : key == "up" ? step.up : step.press;
        into.insert(into.end(), names.begin(), names.end());
        action = true;
      } else if (key == "keyboard") {
        if (!v.IsMap() || v.size() == 0) bad("{Key: down or up}");
        for (const auto& [kn, kv] : v.Pairs()) {
          const std::string name = kn.AsString(), how = kv.AsString();
          // Escape and L are let in by name because the game reads them although a player cannot
          // bind them to a control.
          if (!IsBindableKey(name) && name != "Escape" && name != "L")
            errors.push_back(At(file, kn) + "'" + name +
                             "' is not a keyboard key the game reads (a letter, a digit, Space, "
                             "Left Shift, Up...; as SDL names them)");
          else if (how != "down" && how != "up")
            errors.push_back(At(file, kv) + "keyboard " + name + ": expected down or up");
          step.keyboard.emplace_back(name, how == "down");
        }
        action = true;
      } else if (key == "click") {
        // A click carries its object's path itself, so it needs no target.
        step.click = v.AsString();
        action = true;
      } else if (key == "call") {
        step.call = v.AsString();
        action = needsTarget = true;
      } else if (key == "target") {
        step.target = v.AsString();
      } else if (key == "arg") {
        int arg = 0;
        if (!yaml::ToInt(v, arg)) bad("a whole number");
        step.arg = arg;
      } else if (key == "enabled") {
        if (!v.IsMap() || v.size() == 0) bad("{ComponentType: true or false}");
        for (const auto& [tn, tv] : v.Pairs()) {
          const std::string typeName = tn.AsString();
          bool on = false;
          if (!Registry::Get().Find(typeName))
            errors.push_back(At(file, tn) + "enabled: no component type is named '" + typeName +
                             "'");
          else if (!yaml::ToBool(tv, on))
            errors.push_back(At(file, tv) + "enabled " + typeName + ": expected true or false");
          step.enabled.emplace_back(typeName, on);
        }
        action = needsTarget = true;
      } else if (key == "position") {
        glm::vec3 p{0};
        bool ok = v.IsSequence() && v.size() == 3;
        // The loop stops at the first bad number, and the `ok` test in front keeps it from
        // indexing a value that is not a list of three.
        for (size_t i = 0; ok && i < 3; ++i) ok = ToFiniteFloat(v[i], p[static_cast<int>(i)]);
        if (!ok) bad("[x, y, z] in metres");
        step.position = p;
        action = needsTarget = true;
      } else if (key == "slide") {
        float value = 0;
        if (!ToFiniteFloat(v, value) || value < 0 || value > 1) bad("a slider value from 0 to 1");
        step.slide = value;
        action = needsTarget = true;
      } else {
        errors.push_back(At(file, k) + "unknown step key '" + key +
                         "' (at, frame, axis, down, up, press, click, call, target, arg, "
                         "enabled, position, slide)");
      }
    }
    // An unset field is negative, so equal answers mean both or neither were given. With `at: 1.5`
    // alone the sides are false and true, which passes; with both keys they are false and false,
    // an error.
    if ((step.at < 0) == (step.frame < 0))
      errors.push_back(At(file, n) + "a step has either 'at: seconds' or 'frame: N'");
    if (!action)
      errors.push_back(At(file, n) +
                       "a step does something: axis, down, up, press, click, call, enabled, "
                       "position or slide");
    if (needsTarget && step.target.empty())
      errors.push_back(At(file, n) + "a call, enabled, position or slide step names its object: "
                                     "target: /Path");
    if (!needsTarget && !step.target.empty())
      errors.push_back(At(file, n["target"]) +
                       "target is for call, enabled, position and slide steps");
    if (step.arg && step.call.empty())
      errors.push_back(At(file, n["arg"]) + "arg is for call steps");
    // Checked after the loop because CheckCall needs the argument, which may be written after the
    // call.
    if (!step.call.empty()) CheckCall(file, n, step, errors);
    script.steps_.push_back(std::move(step));
  }
  // One error anywhere drops the whole script, so a run never plays part of a broken one.
  if (errors.size() != before) return std::nullopt;
  // The queues hold indices into steps_, which itself stays in the order written. A step goes to
  // one queue only, by whether it has a frame.
  for (size_t i = 0; i < script.steps_.size(); ++i)
    (script.steps_[i].frame >= 0 ? script.byFrame_ : script.byTime_).push_back(i);
  // The sort must be stable so that steps with the same frame keep their written order.
  std::stable_sort(script.byFrame_.begin(), script.byFrame_.end(), [&](size_t a, size_t b) {
    return script.steps_[a].frame < script.steps_[b].frame;
  });
  std::stable_sort(script.byTime_.begin(), script.byTime_.end(), [&](size_t a, size_t b) {
    return script.steps_[a].at < script.steps_[b].at;
  });
  return script;
}

void InputScript::Apply(World& engine, InputState& input) {
  // Presses end before new steps run, so a press made in one call is released in the next. If a
  // step presses the same button again right then, the next latch sees both a release and a press.
  for (const auto& name : pendingUp_) Press(input, name, false);
  pendingUp_.clear();
  const GameClock& clock = engine.GetClock();
  std::vector<size_t> due;
  // Comparing with `<=` also picks up steps whose frame was passed without a call. The cast cannot
  // wrap, since Parse accepts only frames of 1 or more.
  while (nextByFrame_ < byFrame_.size() &&
         static_cast<uint64_t>(steps_[byFrame_[nextByFrame_]].frame) <= clock.frame)
    due.push_back(byFrame_[nextByFrame_++]);
  const size_t fromFrames = due.size();
  // The small margin absorbs rounding in a summed clock: ten frames of 0.1 s add up to just under
  // 1, and a step at 1 still runs on the tenth.
  while (nextByTime_ < byTime_.size() &&
         steps_[byTime_[nextByTime_]].at <= clock.realTime + 1e-9)
    due.push_back(byTime_[nextByTime_++]);
  // Steps due together run in the order written.
  std::inplace_merge(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(fromFrames),
                     due.end());
  for (size_t i : due) Run(engine, input, steps_[i]);
}

void InputScript::Run(World& engine, InputState& input, const InputStep& s) {
  for (const auto& [name, value] : s.axes) input.SetAxis(name, value);
  for (const auto& name : s.down) Press(input, name, true);
  for (const auto& name : s.up) Press(input, name, false);
  // A press goes down now and is remembered, so that the next Apply lets it up.
  for (const auto& name : s.press) {
    Press(input, name, true);
    pendingUp_.push_back(name);
  }
  for (const auto& [key, held] : s.keyboard) {
    WriteKeyboardKey(input, key, held);
    // The key is removed before it may be added, so pressing a held key again does not list it
    // twice and one release is enough.
    std::erase(keyboardHeld_, key);
    if (held) keyboardHeld_.push_back(key);
  }
  // The walking axes are worked out from all the keys the script holds, so a key held since an
  // earlier step still counts. Steps without `keyboard` skip this and leave values set by `axis`
  // alone; in a step with both, the keyboard's values are written last and win.
  if (!s.keyboard.empty()) {
    glm::vec2 walk = KeyboardAxes(input.GetKeyMap(), [this](std::string_view key) {
      return std::find(keyboardHeld_.begin(), keyboardHeld_.end(), key) != keyboardHeld_.end();
    });
    input.SetAxis("Horizontal", walk.x);
    input.SetAxis("Vertical", walk.y);
  }
  if (!s.click.empty()) input.QueueClick(s.click);
  // From here on everything acts on an object; steps of pure input are done.
  if (s.target.empty()) return;

  GameObject* target = engine.Find(s.target);
  auto warn = [&](const std::string& what, const char* why) {
    engine.LogWarning(file_ + ":" + std::to_string(s.line) + ": " + what + " on " + s.target +
                      ": " + why);
  };
  if (s.setActive) {
    // Traced before the target is tested, so a call that found nothing is recorded too, with done
    // false.
    engine.GetTrace().Emit("call", {{"target", s.target}, {"op", s.call}, {"done", target != nullptr}});
    // Returning here ends the step, so after a failed call its enabled, position and slide parts
    // are not run.
    if (!target) return warn("call " + s.call, "no such object");
    target->SetActive(*s.setActive);
  } else if (!s.call.empty()) {
    std::string typeName = s.call.substr(0, s.call.find('.'));
    std::string opName = s.call.substr(s.call.find('.') + 1);
    // The step stores the call as text, so the type and operation are looked up again each time it
    // runs.
    const TypeInfo* type = Registry::Get().Find(typeName);
    const OpInfo* op = type ? type->FindOp(opName) : nullptr;
    Component* comp = nullptr;
    // The types must be the same, so a component of a derived type does not match. If the object
    // has several of this type, the last in its list is called.
    if (target && type)
      for (auto& c : target->GetComponentList())
        if (c->GetType() == type) comp = c.get();
    engine.GetTrace().Emit("call", {{"target", s.target}, {"op", s.call}, {"done", comp && op}});
    if (!comp || !op)
      return warn("call " + s.call, !target ? "no such object"
                                    : !type ? "unknown type"
                                    : !comp ? "no such component"
                                            : "no such operation");
    int arg = s.arg.value_or(0);
    engine.RunCallback(comp, [comp, op, arg] { op->call(*comp, arg); });
  }
  for (const auto& [typeName, on] : s.enabled) {
    Component* comp = nullptr;
    if (target)
      for (auto& c : target->GetComponentList())
        if (c->GetTypeName() == typeName) comp = c.get();
    // A missing component costs only its own entry; the other types listed are still switched.
    if (!comp) {
      warn("enabled " + typeName, !target ? "no such object" : "no such component");
      continue;
    }
    comp->SetEnabled(on);
  }
  if (s.position) {
    if (!target) return warn("position", "no such object");
    target->GetTransform().SetPosition(*s.position);
  }
  if (s.slide) {
    // A finger on the slider: it moves only while its object is on screen.
    Slidable* bar = target ? target->GetComponent<Slidable>() : nullptr;
    // Searching by the Slidable interface finds the slider without this code knowing any UI type.
    if (!bar) return warn("slide", !target ? "no such object" : "no slider (Scrollbar) there");
    // On a hidden object the slide is dropped without a warning.
    if (target->IsActiveInHierarchy()) bar->SetValue(*s.slide);
  }
}

}  // namespace hearth
