#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace korvaf {

class TDataSet;
class TFieldDefs;

// The definition of one column of a dataset: what a field is made from.
// An ftADT definition holds the definitions of its parts as children.
class TFieldDef
{
public:
    TFieldDef(TFieldDefs *owner, const QString &name, TFieldType dataType, int size,
              bool required);
    ~TFieldDef();
    TFieldDef(const TFieldDef &) = delete;
    TFieldDef &operator=(const TFieldDef &) = delete;

    const QString &Name() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    // "Parent.Child" for the parts of an ftADT definition.
    QString FullName() const;
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    int Size() const { return m_size; }
    void SetSize(int size) { m_size = size; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    int Precision() const { return m_precision; }
    void SetPrecision(int precision) { m_precision = precision; }
    // 1-based position among the definitions of its list.
    int FieldNo() const;
    int Index() const;

    bool HasChildDefs() const;
    TFieldDefs &ChildDefs();
    const TFieldDefs *ChildDefsIfAny() const { return m_children.get(); }
    TFieldDef *ParentDef() const;
    TFieldDefs *Collection() const { return m_owner; }

    void Assign(const TFieldDef &source);

private:
    TFieldDefs *m_owner;
    QString m_name;
    TFieldType m_dataType;
    int m_size;
    bool m_required;
    int m_precision = 0;
    std::unique_ptr<TFieldDefs> m_children;
};

// An ordered list of field definitions that owns them.
class TFieldDefs
{
public:
    explicit TFieldDefs(TDataSet *dataSet, TFieldDef *parentDef = nullptr);
    ~TFieldDefs();
    TFieldDefs(const TFieldDefs &) = delete;
    TFieldDefs &operator=(const TFieldDefs &) = delete;

    TFieldDef *Add(const QString &name, TFieldType dataType, int size = 0,
                   bool required = false);
    TFieldDef *AddFieldDef();
    void Clear();
    // Removes and frees the definition (with its children).
    void Delete(int index);
    int Count() const { return int(m_items.size()); }
    TFieldDef *Items(int index) const { return m_items.at(size_t(index)).get(); }
    TFieldDef *operator[](int index) const { return Items(index); }
    // Names compare without regard to case; nullptr when missing.
    TFieldDef *Find(const QString &name) const;
    int IndexOf(const QString &name) const;
    int IndexOf(const TFieldDef *def) const;
    // Refreshes the definitions from the dataset when it can give them.
    void Update();
    // Copies every definition (and its children) of the source.
    void Assign(const TFieldDefs &source);

    TDataSet *DataSet() const { return m_dataSet; }
    TFieldDef *ParentDef() const { return m_parentDef; }

private:
    TDataSet *m_dataSet;
    TFieldDef *m_parentDef;
    std::vector<std::unique_ptr<TFieldDef>> m_items;
};

// Every definition with its children after it, depth first: the flattened
// list the dataset and its fields look definitions up in by full name.
QList<TFieldDef *> flattenFieldDefs(const TFieldDefs &defs);

} // namespace korvaf
