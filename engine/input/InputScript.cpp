#include "engine/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/scenes/Yaml.h"

namespace hearth {

namespace {

std::string At(const std::string& file, const yaml::Node& n) {
  return file + ":" + std::to_string(n.GetMark().line + 1) + ":" +
         std::to_string(n.GetMark().column + 1) + ": ";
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

bool IsKnownButton(const std::string& name) {
  return name == "Jump" || name == "Sprint" || name == "Fire1" || KeyFromName(name).has_value();
}

void Press(InputState& input, const std::string& name, bool held) {
  if (auto key = KeyFromName(name)) {
    input.SetKey(*key, held);
    // Left Shift is both a key and the touch controls' "Sprint" button on a keyboard.
  } else {
    input.SetButton(name, held);
  }
}

}  // namespace

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::vector<std::string>& errors) {
  std::ifstream in(file);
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
  if (top.IsNull()) return script;
  if (!top.IsSequence()) {
    errors.push_back(file + ":1:1: an input script is a list of steps");
    return std::nullopt;
  }
  size_t before = errors.size();
  for (const yaml::Node& n : top.Items()) {
    if (!n.IsMap()) {
      errors.push_back(At(file, n) + "a step is a map such as {at: 1.5, down: Jump}");
      continue;
    }
    InputStep step;
    step.line = n.GetMark().line + 1;
    bool action = false;
    for (const auto& [k, v] : n.Pairs()) {
      std::string key = k.AsString();
      auto bad = [&](const char* what) {
        errors.push_back(At(file, v) + key + ": expected " + what);
      };
      if (key == "at") {
        if (!yaml::ToDouble(v, step.at) || step.at < 0) bad("seconds (0 or more)");
      } else if (key == "frame") {
        if (!yaml::ToInt64(v, step.frame) || step.frame < 1) bad("a frame number (1 or more)");
      } else if (key == "axis") {
        if (!v.IsMap()) bad("{Name: value}");
        for (const auto& [an, av] : v.Pairs()) {
          float value = 0;
          if (!yaml::ToFloat(av, value)) bad("{Name: number}");
          step.axes[an.AsString()] = value;
        }
        action = true;
      } else if (key == "down" || key == "up" || key == "press") {
        std::vector<std::string> names = Names(v);
        for (const auto& name : names)
          if (!IsKnownButton(name))
            errors.push_back(
                At(file, v) + "'" + name +
                "' is not a button (Jump, Sprint, Fire1) or key (Escape, LeftShift, L, S, W)");
        auto& into = key == "down" ? step.down : key == "up" ? step.up : step.press;
        into.insert(into.end(), names.begin(), names.end());
        action = true;
      } else if (key == "click") {
        step.click = v.AsString();
        action = true;
      } else if (key == "call") {
        step.call = v.AsString();
        action = true;
      } else if (key == "target") {
        step.target = v.AsString();
      } else if (key == "arg") {
        int arg = 0;
        if (!yaml::ToInt(v, arg)) bad("a whole number");
        step.arg = arg;
      } else {
        errors.push_back(At(file, k) + "unknown step key '" + key +
                         "' (at, frame, axis, down, up, press, click, call, target, arg)");
      }
    }
    if ((step.at < 0) == (step.frame < 0))
      errors.push_back(At(file, n) + "a step has either 'at: seconds' or 'frame: N'");
    if (!action)
      errors.push_back(At(file, n) + "a step does something: axis, down, up, press, click or call");
    if (!step.call.empty() && step.target.empty())
      errors.push_back(At(file, n) + "a call step names its object: target: /Path");
    if (!step.call.empty() && step.call.find('.') == std::string::npos)
      errors.push_back(At(file, n) + "call: expected Type.Operation");
    script.steps_.push_back(std::move(step));
  }
  if (errors.size() != before) return std::nullopt;
  script.done_.assign(script.steps_.size(), false);
  return script;
}

void InputScript::Apply(Engine& engine, InputState& input) {
  for (const auto& name : pendingUp_) Press(input, name, false);
  pendingUp_.clear();
  const GameClock& clock = engine.GetClock();
  // Every due step runs once, in the order written.
  for (size_t i = 0; i < steps_.size(); ++i) {
    if (done_[i]) continue;
    const InputStep& s = steps_[i];
    bool due = s.frame >= 0 ? static_cast<uint64_t>(s.frame) <= clock.frame
                            : s.at <= clock.realTime + 1e-9;
    if (!due) continue;
    done_[i] = true;
    ++doneCount_;
    for (const auto& [name, value] : s.axes) input.SetAxis(name, value);
    for (const auto& name : s.down) Press(input, name, true);
    for (const auto& name : s.up) Press(input, name, false);
    for (const auto& name : s.press) {
      Press(input, name, true);
      pendingUp_.push_back(name);
    }
    if (!s.click.empty()) input.QueueClick(s.click);
    if (!s.call.empty()) {
      GameObject* target = engine.Find(s.target);
      std::string typeName = s.call.substr(0, s.call.find('.'));
      std::string opName = s.call.substr(s.call.find('.') + 1);
      const TypeInfo* type = Registry::Get().Find(typeName);
      const OpInfo* op = type ? type->FindOp(opName) : nullptr;
      Component* comp = nullptr;
      if (target && type)
        for (auto& c : target->GetComponentList())
          if (c->GetType() == type) comp = c.get();
      engine.GetTrace().Emit("call", {{"target", s.target}, {"op", s.call}, {"done", comp && op}});
      if (!comp || !op) {
        engine.LogWarning(file_ + ":" + std::to_string(s.line) + ": call " + s.call + " on " +
                          s.target + ": " +
                          (!target ? "no such object"
                           : !type ? "unknown type"
                           : !comp ? "no such component"
                                   : "no such operation"));
        continue;
      }
      int arg = s.arg.value_or(0);
      engine.RunCallback(comp, [comp, op, arg] { op->call(*comp, arg); });
    }
  }
}

}  // namespace hearth
