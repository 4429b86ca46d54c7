/*
 * Looks up, orders and frees the fields of one list, which holds plain pointers and deletes them
 * in Clear and so in its destructor. FindField answers nullptr for an unknown name, while
 * FieldByName and Fields raise a database error. Remove takes a field off the list without freeing
 * it.
 */
#include "platform/dataset/Fields.h"

#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/ObjectFields.h"

#include <algorithm>

namespace korvaf {

TFields::~TFields()
{
    Clear();
}

TField *TFields::Fields(int index) const
{
    if (index < 0 || index >= Count())
        databaseError(QString::fromLatin1(dberr::FieldIndexError));
    return m_fields[size_t(index)];
}

TField *TFields::FindField(const QString &name) const
{
    for (TField *field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    }
    // The whole name was tried first, so a field whose own name holds a dot wins. "A.B.C" is split
    // at the first dot and "B.C" is then looked up inside A.
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        if (auto *object = dynamic_cast<TObjectField *>(FindField(name.left(dot))))
            return object->Fields().FindField(name.mid(dot + 1));
    }
    return nullptr;
}

TField *TFields::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        databaseError(QString::fromLatin1(dberr::FieldNotFound).arg(name));
    return field;
}

int TFields::IndexOf(const TField *field) const
{
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    return it == m_fields.end() ? -1 : int(it - m_fields.begin());
}

void TFields::Add(TField *field)
{
    if (IndexOf(field) < 0)
        m_fields.push_back(field);
}

void TFields::Remove(TField *field)
{
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    if (it != m_fields.end())
        m_fields.erase(it);
}

void TFields::Move(TField *field, int index)
{
    const int from = IndexOf(field);
    if (from < 0)
        return;
    // Count() - 1 is the end of the list once the field is erased, so the insert stays in range.
    index = std::clamp(index, 0, Count() - 1);
    m_fields.erase(m_fields.begin() + from);
    m_fields.insert(m_fields.begin() + index, field);
}

void TFields::Clear()
{
    while (!m_fields.empty()) {
        TField *field = m_fields.back();
        // Off the list before the delete, since a field being freed removes itself.
        m_fields.pop_back();
        delete field;
    }
}

} // namespace korvaf
