#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "app/CSortKey.h"

// Sort keys kept in order, each insertion giving the number of keys before it: a B+ tree whose
// leaves hold runs of neighbouring keys and whose inner nodes hold, for each child, its last key
// and how many keys lie under it. Finding a place reads a few short arrays per level where a
// binary node tree would follow a pointer per comparison, which at a million keys costs a cache
// miss each. An insertion costs O(log n).
class CSortKeyIndex {
  public:
    CSortKeyIndex();
    ~CSortKeyIndex();
    CSortKeyIndex(const CSortKeyIndex&) = delete;
    CSortKeyIndex& operator=(const CSortKeyIndex&) = delete;

    // Inserts `key`, which must not be equal to a key held (keys that carry the order they were
    // added in never are), and gives the number of keys held that sort before it.
    size_t Insert(const CSortKey& key);
    void Clear();
    // Calls `visit` with every key, in order.
    template <typename Visitor>
    void ForEach(Visitor&& visit) const {
        if (m_root != nullptr) {
            VisitUnder(*m_root, visit);
        }
    }

  private:
    // Wider leaves make each insertion move more keys; narrower ones make the tree deeper.
    static constexpr size_t kMaxLeafKeys = 256;
    static constexpr size_t kMaxChildren = 64;

    struct Node {
        std::vector<CSortKey> keys;                   // a leaf's keys, in order
        std::vector<std::unique_ptr<Node>> children;  // an inner node's children, in order
        std::vector<CSortKey> lastKeys;               // the last key under each child
        std::vector<size_t> counts;                   // the number of keys under each child
        bool IsLeaf() const { return children.empty(); }
    };

    // Inserts `key` under `node`, adding the keys before it there to `rank`. Gives the node's new
    // right half when it had to be split, else null.
    static std::unique_ptr<Node> InsertUnder(Node& node, const CSortKey& key, size_t& rank);
    static std::unique_ptr<Node> SplitOff(Node& node);
    static size_t CountUnder(const Node& node);
    static const CSortKey& LastKey(const Node& node);
    template <typename Visitor>
    static void VisitUnder(const Node& node, Visitor& visit) {
        for (const CSortKey& key : node.keys) {
            visit(key);
        }
        for (const std::unique_ptr<Node>& child : node.children) {
            VisitUnder(*child, visit);
        }
    }

    std::unique_ptr<Node> m_root;
};
