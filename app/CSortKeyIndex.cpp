/*
 * Inserts sort keys into a tree and works out each key's rank on the way down. InsertUnder() adds
 * up the keys in the children it passes by, then the position within the leaf. On the way back up,
 * each level either updates one child's entry or takes in the right half of a child that was
 * split, and may split in turn. Only Insert() adds a level, at the root, so all leaves stay at the
 * same depth.
 */
#include "app/CSortKeyIndex.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace {

// Moves the second half of `from` to the end of `to`.
template <typename T>
void MoveUpperHalf(std::vector<T>& from, std::vector<T>& to) {
    // With an odd size the moved half is the larger: of 257 keys, 128 stay and 129 move.
    const auto middle = from.begin() + static_cast<std::ptrdiff_t>(from.size() / 2);
    to.insert(to.end(), std::make_move_iterator(middle), std::make_move_iterator(from.end()));
    from.erase(middle, from.end());
}

template <typename T>
void InsertAt(std::vector<T>& items, size_t at, T item) {
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
}

}  // namespace

CSortKeyIndex::CSortKeyIndex() = default;
CSortKeyIndex::~CSortKeyIndex() = default;

size_t CSortKeyIndex::Insert(const CSortKey& key) {
    if (m_root == nullptr) {
        m_root = std::make_unique<Node>();
        // A leaf holds one key too many for a moment before it is split, hence the extra place.
        m_root->keys.reserve(kMaxLeafKeys + 1);
    }
    size_t rank = 0;
    if (std::unique_ptr<Node> right = InsertUnder(*m_root, key, rank)) {
        auto root = std::make_unique<Node>();
        // The old root's last key and count must be read before it is moved into the new root's
        // children.
        root->lastKeys = {LastKey(*m_root), LastKey(*right)};
        root->counts = {CountUnder(*m_root), CountUnder(*right)};
        root->children.push_back(std::move(m_root));
        root->children.push_back(std::move(right));
        m_root = std::move(root);
    }
    return rank;
}

void CSortKeyIndex::Clear() {
    m_root.reset();
}

std::unique_ptr<CSortKeyIndex::Node> CSortKeyIndex::InsertUnder(Node& node, const CSortKey& key,
                                                                size_t& rank) {
    const CSortKey::Less less;
    if (node.IsLeaf()) {
        const auto at = std::upper_bound(node.keys.begin(), node.keys.end(), key, less);
        rank += static_cast<size_t>(at - node.keys.begin());
        node.keys.insert(at, key);
        return node.keys.size() > kMaxLeafKeys ? SplitOff(node) : nullptr;
    }
    // The first child whose last key sorts after `key`; after every key: the last child.
    const auto after = std::upper_bound(node.lastKeys.begin(), node.lastKeys.end(), key, less);
    // A key beyond every last key has no child of its own range, so it extends the last child.
    const size_t i = after == node.lastKeys.end()
                         ? node.lastKeys.size() - 1
                         : static_cast<size_t>(after - node.lastKeys.begin());
    // With counts of 128, 129 and 200 and i = 2, the 257 keys of the first two children are added.
    rank += std::accumulate(node.counts.begin(),
                            node.counts.begin() + static_cast<std::ptrdiff_t>(i), size_t{0});
    std::unique_ptr<Node> right = InsertUnder(*node.children[i], key, rank);
    if (right == nullptr) {
        ++node.counts[i];
        // Only a key placed after all others changes a last key; otherwise the child's last key
        // still sorts after it.
        if (after == node.lastKeys.end()) {
            node.lastKeys[i] = key;
        }
        return nullptr;
    }
    // The split left this child only its lower half, so its entry is computed anew. The new half
    // goes in at i + 1 in all three arrays, which must stay aligned, and is moved last because its
    // key and count are read first.
    const Node& left = *node.children[i];
    node.lastKeys[i] = LastKey(left);
    node.counts[i] = CountUnder(left);
    InsertAt(node.lastKeys, i + 1, LastKey(*right));
    InsertAt(node.counts, i + 1, CountUnder(*right));
    InsertAt(node.children, i + 1, std::move(right));
    return node.children.size() > kMaxChildren ? SplitOff(node) : nullptr;
}

std::unique_ptr<CSortKeyIndex::Node> CSortKeyIndex::SplitOff(Node& node) {
    auto right = std::make_unique<Node>();
    if (node.IsLeaf()) {
        right->keys.reserve(kMaxLeafKeys + 1);
        MoveUpperHalf(node.keys, right->keys);
    } else {
        MoveUpperHalf(node.children, right->children);
        MoveUpperHalf(node.lastKeys, right->lastKeys);
        MoveUpperHalf(node.counts, right->counts);
    }
    return right;
}

size_t CSortKeyIndex::CountUnder(const Node& node) {
    return node.IsLeaf() ? node.keys.size()
                         : std::accumulate(node.counts.begin(), node.counts.end(), size_t{0});
}

// The node must not be empty. The reference points into the node's own array, so it holds only
// until that array changes.
const CSortKey& CSortKeyIndex::LastKey(const Node& node) {
    return node.IsLeaf() ? node.keys.back() : node.lastKeys.back();
}
