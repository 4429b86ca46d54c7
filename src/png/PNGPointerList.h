#pragma once

#include <vector>

namespace korvaf::png {

// A growable array of untyped pointers. Reading outside 0..Count()-1 gives
// null; writing there is ignored.
class TPNGPointerList
{
public:
    TPNGPointerList() = default;
    virtual ~TPNGPointerList() = default;
    TPNGPointerList(const TPNGPointerList &) = delete;
    TPNGPointerList &operator=(const TPNGPointerList &) = delete;

    // Takes out the last position holding the pointer, closing the gap;
    // returns the pointer, or null when it is not in the list.
    virtual void *Remove(void *value);

    void Add(void *value);
    int Count() const { return int(m_items.size()); }
    void *Item(int index) const;
    void SetItem(int index, void *value);

private:
    std::vector<void *> m_items;
};

} // namespace korvaf::png
