#pragma once

#include <cstddef>
#include <vector>

namespace Firebird {
class IMessageMetadata;
}

namespace korvaf {

// What the input message says of one parameter: its type code and the
// attributes set on the statement's own description (-1: left as described).
struct InputParamShape
{
    unsigned code = 0;
    int length = -1;
    int charset = -1;
    int subType = -1;
    int scale = -1;

    bool operator==(const InputParamShape &) const = default;
};

// The input message of a prepared statement, built again only when the
// parameters' shape changes: a statement run many times with values of the
// same kinds (the usual case of a prepared INSERT) builds it once.
class InputMessageLayout
{
public:
    InputMessageLayout() = default;
    ~InputMessageLayout();
    InputMessageLayout(const InputMessageLayout &) = delete;
    InputMessageLayout &operator=(const InputMessageLayout &) = delete;

    // The message's description for these parameters, from the statement's
    // described input. The layout keeps it; the caller does not release it.
    Firebird::IMessageMetadata *metadataFor(Firebird::IMessageMetadata *described,
                                            const std::vector<InputParamShape> &shape);
    unsigned length() const { return m_length; }
    unsigned offset(int index) const { return m_offsets[std::size_t(index)]; }
    unsigned nullOffset(int index) const { return m_nullOffsets[std::size_t(index)]; }
    void clear();

private:
    Firebird::IMessageMetadata *m_metadata = nullptr;
    std::vector<InputParamShape> m_shape;
    std::vector<unsigned> m_offsets;
    std::vector<unsigned> m_nullOffsets;
    unsigned m_length = 0;
};

// The length a text parameter of this many bytes is declared with: the
// described length when the value fits it, else a power of two, so that
// values of varying length keep one shape.
int declaredTextLength(int bytes, int describedLength, bool describedIsText);

} // namespace korvaf
