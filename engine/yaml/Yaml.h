// A small read-only YAML document over libyaml: maps, sequences and scalars
// with the line and column of every node, for content files and input scripts.
//
// Nodes are light handles into their Document; keep the Document alive while
// its nodes are used. A missing node (absent key, index past the end) is
// "undefined" and tests false.
//
// May use: nothing of the game's own (LibYAML only).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hearth::yaml {

struct Mark {
  int line = -1;    // 0-based
  int column = -1;  // 0-based
};

struct NodeData;

class Node {
 public:
  Node() = default;
  explicit Node(const NodeData* data) : data_(data) {}

  bool IsDefined() const { return data_ != nullptr; }
  explicit operator bool() const { return IsDefined(); }
  bool IsNull() const;
  bool IsScalar() const;
  bool IsSequence() const;
  bool IsMap() const;

  // The text of a scalar (empty for other nodes).
  const std::string& Scalar() const;
  // The scalar's text, or `fallback` for anything else.
  std::string AsString(std::string fallback = {}) const;
  Mark GetMark() const;

  // Sequences: elements; maps: number of pairs.
  size_t size() const;
  Node operator[](size_t index) const;
  // Map lookup (the last pair with that key); undefined if absent.
  Node operator[](std::string_view key) const;
  const std::vector<Node>& Items() const;
  const std::vector<std::pair<Node, Node>>& Pairs() const;

 private:
  friend class Document;
  const NodeData* data_ = nullptr;
};

enum class NodeKind { NodeKind_Null, NodeKind_Scalar, NodeKind_Sequence, NodeKind_Map };

struct NodeData {
  NodeKind kind = NodeKind::NodeKind_Null;
  std::string scalar;
  std::vector<Node> items;
  std::vector<std::pair<Node, Node>> pairs;
  Mark mark;
  uint64_t expanded = 1;  // nodes in this one's tree with every alias written out
  bool open = false;      // still being read (an alias to it would make a loop)
};

// A document whose aliases write out to more nodes than this is refused, so a
// small file cannot stand for an enormous one.
constexpr uint64_t kMaxExpandedNodes = 2'000'000;
// Maps and lists nest at most this deep (libyaml slows down with depth).
constexpr size_t kMaxYamlNesting = 512;

class Document {
 public:
  Node Root() const { return root_; }

  // Parses `text`; on failure returns nullptr and sets `error` and `errorMark`.
  // An alias may only name a finished node (no loops), and the document may
  // expand to at most kMaxExpandedNodes nodes, nested at most kMaxYamlNesting deep.
  static std::shared_ptr<Document> Parse(std::string_view text, std::string& error,
                                         Mark& errorMark);

 private:
  std::deque<NodeData> nodes_;
  Node root_;
};

// Scalar conversions; false when the node is not a scalar of that form.
// Numbers are finite: "nan", "inf" and values out of the type's range are refused.
bool ToInt(const Node& n, int& out);
bool ToInt64(const Node& n, int64_t& out);
bool ToFloat(const Node& n, float& out);
bool ToDouble(const Node& n, double& out);
bool ToBool(const Node& n, bool& out);

}  // namespace hearth::yaml
