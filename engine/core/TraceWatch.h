// Watches: trace lines for the values a designer or a test wants to follow.
// A watch names an object (`/House/Lamp`: its position, rotation and active
// flag) or a field (`/UI/Bar/Fill:Image.fillAmount`, `/Zone:BoxCollider.enabled`),
// read through the registry, so every registered field can be watched. After
// each step of the frame the watched values are read again, and each one that
// changed gives a `watch` line naming the step. See docs/trace-format.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hearth {

class World;
struct TypeInfo;
struct FieldInfo;
struct FieldType;

// A field's value as the trace writes it (references by path, lists in brackets);
// the designer's overlay shows fields the same way.
std::string FormatFieldValue(World& engine, const FieldType& type, void* at);

class TraceWatches {
 public:
  // Adds a watch; false with a message when the text is not a watch (an
  // unknown component type or field). The object need not exist yet.
  bool Add(std::string_view watchText, std::string& error);
  bool Any() const { return !watches_.empty(); }
  // Reads every watched value; traces those that changed since the last check.
  void Check(World& engine, const char* step);

  // Values as traced: positions in metres to 3 decimals, rotations as Euler
  // degrees to 1 decimal, other numbers to 4 significant decimals.
  static std::string FormatVec(const float* v, int n, int decimals);

 private:
  struct Watch {
    std::string watchText;
    std::string path;
    const TypeInfo* type = nullptr;   // field watches
    const FieldInfo* field = nullptr;  // nullptr with a type: the enabled flag
    std::optional<std::string> last[3];  // position, rotation, active; or [0] for a field
    bool found = false;   // its object (and component) has been read once
    bool warned = false;  // that it is not there
  };
  void WarnMissing(World& engine, Watch& w, const std::string& what);
  void Report(World& engine, Watch& w, int slot, const char* what, std::string value,
              const char* step);
  std::vector<Watch> watches_;
};

}  // namespace hearth
