#pragma once

#include <QString>

#include <vector>

namespace korvaf {

class TField;

// The fields of a dataset in their order. The list owns its fields: a
// field removed from it by Clear is freed; a field that is freed removes
// itself.
class TFields
{
public:
    TFields() = default;
    ~TFields();
    TFields(const TFields &) = delete;
    TFields &operator=(const TFields &) = delete;

    int Count() const { return int(m_fields.size()); }
    TField *Fields(int index) const;
    TField *operator[](int index) const { return Fields(index); }
    // Names compare without regard to case; "ADT.Part" reaches the part of
    // an object field. nullptr when missing.
    TField *FindField(const QString &name) const;
    // Raises "Field '%s' not found" when missing.
    TField *FieldByName(const QString &name) const;
    int IndexOf(const TField *field) const;

    void Add(TField *field);
    void Remove(TField *field);
    void Move(TField *field, int index);
    // Frees every field.
    void Clear();

    auto begin() const { return m_fields.begin(); }
    auto end() const { return m_fields.end(); }

private:
    std::vector<TField *> m_fields;
};

} // namespace korvaf
