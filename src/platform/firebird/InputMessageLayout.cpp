#include "platform/firebird/InputMessageLayout.h"

#include "platform/firebird/FirebirdClient.h"

#include <firebird/Interface.h>

#include <algorithm>

namespace korvaf {

using firebird::Status;

namespace {

constexpr int MaxVarCharLength = 32765;

} // namespace

InputMessageLayout::~InputMessageLayout()
{
    clear();
}

void InputMessageLayout::clear()
{
    if (m_metadata)
        m_metadata->release();
    m_metadata = nullptr;
    m_shape.clear();
    m_offsets.clear();
    m_nullOffsets.clear();
    m_length = 0;
}

Firebird::IMessageMetadata *InputMessageLayout::metadataFor(Firebird::IMessageMetadata *described,
                                                            const std::vector<InputParamShape> &shape)
{
    if (m_metadata && shape == m_shape)
        return m_metadata;
    clear();

    Status status;
    Firebird::IMetadataBuilder *builder = described->getBuilder(&status);
    status.check();
    struct BuilderGuard {
        Firebird::IMetadataBuilder *builder;
        ~BuilderGuard() { builder->release(); }
    } builderGuard{builder};
    for (size_t i = 0; i < shape.size(); ++i) {
        const InputParamShape &p = shape[i];
        const unsigned index = unsigned(i);
        builder->setType(&status, index, p.code);
        if (p.length >= 0)
            builder->setLength(&status, index, unsigned(p.length));
        if (p.charset >= 0)
            builder->setCharSet(&status, index, unsigned(p.charset));
        if (p.subType >= 0)
            builder->setSubType(&status, index, p.subType);
        if (p.scale >= 0)
            builder->setScale(&status, index, p.scale);
        status.check();
    }
    Firebird::IMessageMetadata *metadata = builder->getMetadata(&status);
    status.check();

    struct MetadataGuard {
        Firebird::IMessageMetadata *metadata;
        ~MetadataGuard() { if (metadata) metadata->release(); }
    } metadataGuard{metadata};
    const unsigned length = metadata->getMessageLength(&status);
    status.check();
    std::vector<unsigned> offsets(shape.size()), nullOffsets(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        offsets[i] = metadata->getOffset(&status, unsigned(i));
        nullOffsets[i] = metadata->getNullOffset(&status, unsigned(i));
        status.check();
    }
    metadataGuard.metadata = nullptr;
    m_metadata = metadata;
    m_shape = shape;
    m_offsets = std::move(offsets);
    m_nullOffsets = std::move(nullOffsets);
    m_length = length;
    return m_metadata;
}

int declaredTextLength(int bytes, int describedLength, bool describedIsText)
{
    const int n = std::max(1, bytes);
    if (describedIsText && describedLength >= n)
        return describedLength;
    if (n > MaxVarCharLength / 2)
        return n;
    int length = 16;
    while (length < n)
        length <<= 1;
    return length;
}

} // namespace korvaf
