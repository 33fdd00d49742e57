/*
 * Builds a tree of nodes from YAML text with libyaml's event parser, and reads scalars as numbers
 * and booleans. Document::Parse works in one pass: a stack holds the containers still open, and
 * each new node is hung into the top one as it arrives. A Node only points to data the Document
 * owns, so the document must outlive the nodes taken from it. Parsing fails with a null result, a
 * message and a mark counted from 0. The accessors do not fail: a wrong kind or a missing entry
 * gives an empty value.
 */
#include "engine/yaml/Yaml.h"

#include <yaml.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>

namespace hearth::yaml {

namespace {
// Accessors that return references need something to refer to that outlives the call when the node
// has another kind.
const std::string kEmpty;
const std::vector<Node> kNoItems;
const std::vector<std::pair<Node, Node>> kNoPairs;
}  // namespace

// True only for a null in the document; a node without data, as a failed lookup returns, is not
// null by this test.
bool Node::IsNull() const {
  return data_ && data_->kind == NodeKind::NodeKind_Null;
}
bool Node::IsScalar() const {
  return data_ && data_->kind == NodeKind::NodeKind_Scalar;
}
bool Node::IsSequence() const {
  return data_ && data_->kind == NodeKind::NodeKind_Sequence;
}
bool Node::IsMap() const {
  return data_ && data_->kind == NodeKind::NodeKind_Map;
}
const std::string& Node::Scalar() const {
  return IsScalar() ? data_->scalar : kEmpty;
}
std::string Node::AsString(std::string fallback) const {
  return IsScalar() ? data_->scalar : fallback;
}
Mark Node::GetMark() const {
  return data_ ? data_->mark : Mark{};
}

size_t Node::size() const {
  if (IsSequence()) return data_->items.size();
  if (IsMap()) return data_->pairs.size();
  return 0;
}

Node Node::operator[](size_t index) const {
  // The empty node answers further lookups with empty nodes, so a chain of them needs no check
  // between the steps.
  if (!IsSequence() || index >= data_->items.size()) return Node();
  return data_->items[index];
}

Node Node::operator[](std::string_view key) const {
  if (!IsMap()) return Node();
  // Searched from the end, so the last of several equal keys wins: {a: 1, a: 2} gives 2 for "a".
  for (auto it = data_->pairs.rbegin(); it != data_->pairs.rend(); ++it)
    if (it->first.IsScalar() && it->first.Scalar() == key) return it->second;
  return Node();
}

const std::vector<Node>& Node::Items() const {
  return IsSequence() ? data_->items : kNoItems;
}
const std::vector<std::pair<Node, Node>>& Node::Pairs() const {
  return IsMap() ? data_->pairs : kNoPairs;
}

std::shared_ptr<Document> Document::Parse(std::string_view text, std::string& error,
                                          Mark& errorMark) {
  auto doc = std::make_shared<Document>();
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()),
                               text.size());

  // Containers being filled; a map collects key, value, key, value...
  struct Open {
    NodeData* node;
    bool haveKey = false;
    Node key;
  };
  std::vector<Open> stack;
  std::vector<std::pair<std::string, Node>> anchors;
  bool ok = true;
  bool done = false;
  bool sawDocument = false;

  uint64_t total = 0;  // nodes read so far, aliases written out
  // Aliases share nodes instead of copying them, so a short file can stand for an enormous tree to
  // whoever walks it. The limit therefore goes by weight: 50 aliases of a node weighing 100 add
  // 5000, though no node is made. The weight also goes to the innermost open container, for
  // aliases of that container later on.
  auto count = [&](uint64_t weight, const Mark& at) {
    if (!stack.empty()) stack.back().node->expanded += weight;
    total += weight;
    if (total > kMaxExpandedNodes && ok) {
      error = "the aliases in this file expand to more than " +
              std::to_string(kMaxExpandedNodes) + " nodes";
      errorMark = at;
      ok = false;
      done = true;
    }
  };
  auto add = [&](Node n) {
    if (stack.empty()) {
      // With no container open, the node is the document's root.
      if (!doc->root_) doc->root_ = n;
      return;
    }
    Open& top = stack.back();
    if (top.node->kind == NodeKind::NodeKind_Sequence) {
      top.node->items.push_back(n);
    } else if (!top.haveKey) {
      // In a map, nodes arrive alternately as key and value: the key waits here until the next
      // node completes the pair.
      top.key = n;
      top.haveKey = true;
    } else {
      top.node->pairs.emplace_back(top.key, n);
      top.haveKey = false;
    }
  };
  auto remember = [&](const yaml_char_t* anchor, Node n) {
    // The name is copied because its memory belongs to the event, which is deleted at the end of
    // the round.
    if (anchor) anchors.emplace_back(reinterpret_cast<const char*>(anchor), n);
  };

  while (!done) {
    yaml_event_t event;
    // On failure there is no event to delete, so leaving the loop at once is right here. The
    // errors found below set `done` instead, so their event is still deleted.
    if (!yaml_parser_parse(&parser, &event)) {
      // libyaml leaves the problem null when it runs out of memory, hence the fallback. The text
      // must be copied before the parser is deleted.
      error = parser.problem ? parser.problem : "cannot be read";
      if (parser.context) error = std::string(parser.context) + ": " + error;
      errorMark = {static_cast<int>(parser.problem_mark.line),
                   static_cast<int>(parser.problem_mark.column)};
      ok = false;
      break;
    }
    Mark mark{static_cast<int>(event.start_mark.line), static_cast<int>(event.start_mark.column)};
    switch (event.type) {
      case YAML_STREAM_END_EVENT:
        done = true;
        break;
      case YAML_DOCUMENT_START_EVENT:
        if (sawDocument) {
          error = "a content file holds one document (found a second '---')";
          errorMark = mark;
          ok = false;
          done = true;
        }
        sawDocument = true;
        break;
      case YAML_SCALAR_EVENT: {
        NodeData& d = doc->nodes_.emplace_back();
        d.mark = mark;
        d.scalar.assign(reinterpret_cast<const char*>(event.data.scalar.value),
                        event.data.scalar.length);
        bool plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        const std::string& s = d.scalar;
        // Only plain scalars can be null: "null" in quotes stays a string, while a key with
        // nothing after its colon arrives as an empty plain scalar and becomes null.
        d.kind = plain && (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL")
                     ? NodeKind::NodeKind_Null
                     : NodeKind::NodeKind_Scalar;
        remember(event.data.scalar.anchor, Node(&d));
        count(1, mark);
        add(Node(&d));
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        NodeData& d = doc->nodes_.emplace_back();
        d.mark = mark;
        bool seq = event.type == YAML_SEQUENCE_START_EVENT;
        d.kind = seq ? NodeKind::NodeKind_Sequence : NodeKind::NodeKind_Map;
        // Most content maps and lists are short; one allocation usually holds them.
        if (seq)
          d.items.reserve(4);
        else
          d.pairs.reserve(6);
        const yaml_char_t* anchor =
            seq ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
        // Remembered at the start, not the end, so an alias inside the container finds it still
        // open and is reported as a loop, not as unknown.
        remember(anchor, Node(&d));
        // Not through count, which would also add to the parent: the parent receives this
        // container's whole weight when it closes.
        total += 1;
        add(Node(&d));
        d.open = true;
        stack.push_back({&d});
        if (stack.size() > kMaxYamlNesting) {
          error = "the file nests more than " + std::to_string(kMaxYamlNesting) + " deep";
          errorMark = mark;
          ok = false;
          done = true;
        }
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        if (!stack.empty()) {
          NodeData* closed = stack.back().node;
          closed->open = false;
          stack.pop_back();
          // The finished weight moves up one level, so an alias of an outer container also counts
          // what the inner ones expand to.
          if (!stack.empty()) stack.back().node->expanded += closed->expanded;
        }
        break;
      case YAML_ALIAS_EVENT: {
        std::string name = reinterpret_cast<const char*>(event.data.alias.anchor);
        Node found;
        // An anchor name may be used again; searching from the end finds the latest node given
        // that name before the alias.
        for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
          if (it->first == name) {
            found = it->second;
            break;
          }
        if (!found) {
          error = "unknown alias *" + name;
          errorMark = mark;
          ok = false;
          done = true;
        } else if (found.data_->open) {
          error = "alias *" + name + " stands inside the node it names (a loop)";
          errorMark = mark;
          ok = false;
          done = true;
        } else {
          count(found.data_->expanded, mark);
          // The same node gets a second place in the tree. It is left out when count has just
          // passed the limit.
          if (ok) add(found);
        }
        break;
      }
      default:
        break;
    }
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  if (!ok) return nullptr;
  // A text with no content, such as one of comments only, still gives a document with a root node.
  if (!doc->root_) {
    NodeData& d = doc->nodes_.emplace_back();
    d.mark = {0, 0};
    doc->root_ = Node(&d);
  }
  return doc;
}

namespace {
// The whole scalar must be the number: "12px" fails, and so does "1.5" for an integer type.
// Callers must go by the result alone, since "12px" can leave 12 in `out`.
template <class T>
bool FromChars(const Node& n, T& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  if (s.empty()) return false;
  const char* begin = s.data();
  // from_chars takes no leading plus sign, so it is stepped over: "+5" reads as 5.
  if (*begin == '+') ++begin;
#if !defined(__cpp_lib_to_chars)
  // Standard libraries without floating-point from_chars (libc++ 14, for
  // WebAssembly): strtod, held to from_chars' grammar (no spaces, no hex).
  if constexpr (std::is_floating_point_v<T>) {
    const char* digits = *begin == '-' ? begin + 1 : begin;
    // strtod would skip leading spaces and accept "inf" and "nan"; asking for a digit or a point
    // first keeps them out, while ".5" passes.
    if (!std::isdigit(static_cast<unsigned char>(*digits)) && *digits != '.') return false;
    if (s.find_first_of("xX") != std::string::npos) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would make a good
    // number fail.
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (errno == ERANGE || end != s.data() + s.size()) return false;
    out = static_cast<T>(v);
    // Narrowing can overflow: 1e39 fits a double but becomes infinite as a float, and is refused.
    return std::isfinite(out);
  } else
#endif
  {
    auto [p, ec] = std::from_chars(begin, s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // from_chars itself accepts "inf" and "nan", so they are refused here.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
    return true;
  }
}
}  // namespace

bool ToInt(const Node& n, int& out) {
  return FromChars(n, out);
}
bool ToInt64(const Node& n, int64_t& out) {
  return FromChars(n, out);
}
bool ToFloat(const Node& n, float& out) {
  return FromChars(n, out);
}
bool ToDouble(const Node& n, double& out) {
  return FromChars(n, out);
}

// Just these spellings count; "on" or "1" fails and leaves `out` as it was. Quotes make no
// difference, since the style is not kept in the node.
bool ToBool(const Node& n, bool& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  if (s == "true" || s == "True" || s == "TRUE" || s == "yes") return out = true, true;
  if (s == "false" || s == "False" || s == "FALSE" || s == "no") return out = false, true;
  return false;
}

}  // namespace hearth::yaml
