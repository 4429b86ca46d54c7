/*
 * Stores untyped pointers in order without owning them: nothing here deletes a target, and null or
 * duplicate pointers are accepted.
 */
#include "png/PNGPointerList.h"

namespace korvaf::png {

void *TPNGPointerList::Remove(void *value)
{
    // The index is tested before it is decremented, so the unsigned counter stops at 0 and an
    // empty list skips the loop.
    for (auto i = m_items.size(); i-- > 0;) {
        if (m_items[i] == value) {
            m_items.erase(m_items.begin() + std::ptrdiff_t(i));
            return value;
        }
    }
    return nullptr;
}

void TPNGPointerList::Add(void *value)
{
    m_items.push_back(value);
}

void *TPNGPointerList::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[std::size_t(index)];
}

void TPNGPointerList::SetItem(int index, void *value)
{
    if (index < 0 || index >= Count())
        return;
    m_items[std::size_t(index)] = value;
}

} // namespace korvaf::png
