/*
 * Builds, searches and copies the tree of column definitions. Each list owns its definitions, a
 * definition owns the list of its parts, and both keep plain pointers upward, from which full
 * names and positions are worked out on demand. Pointers returned by Add or Find stay good while
 * the list grows and end with Clear, Delete or Assign on that list.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataSet.h"

namespace korvaf {

TFieldDef::TFieldDef(TFieldDefs *owner, const QString &name, TFieldType dataType, int size,
                     bool required)
    : m_owner(owner), m_name(name), m_dataType(dataType), m_size(size), m_required(required)
{
}

TFieldDef::~TFieldDef() = default;

QString TFieldDef::FullName() const
{
    const TFieldDef *parent = ParentDef();
    return parent ? parent->FullName() + QLatin1Char('.') + m_name : m_name;
}

int TFieldDef::Index() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

// A definition without a list has Index -1 and so gives 0, a number no listed definition has.
int TFieldDef::FieldNo() const
{
    return Index() + 1;
}

bool TFieldDef::HasChildDefs() const
{
    return m_children && m_children->Count() > 0;
}

TFieldDefs &TFieldDef::ChildDefs()
{
    // Created on first use, so asking a plain column leaves it with an empty list; HasChildDefs
    // still answers false then.
    if (!m_children)
        m_children = std::make_unique<TFieldDefs>(m_owner ? m_owner->DataSet() : nullptr, this);
    return *m_children;
}

TFieldDef *TFieldDef::ParentDef() const
{
    return m_owner ? m_owner->ParentDef() : nullptr;
}

void TFieldDef::Assign(const TFieldDef &source)
{
    m_name = source.m_name;
    m_dataType = source.m_dataType;
    m_size = source.m_size;
    m_required = source.m_required;
    m_precision = source.m_precision;
    // Without a child list in the source, an existing one is emptied but not freed, so references
    // taken from ChildDefs stay valid.
    if (source.m_children)
        ChildDefs().Assign(*source.m_children);
    else if (m_children)
        m_children->Clear();
}

TFieldDefs::TFieldDefs(TDataSet *dataSet, TFieldDef *parentDef)
    : m_dataSet(dataSet), m_parentDef(parentDef)
{
}

TFieldDefs::~TFieldDefs() = default;

TFieldDef *TFieldDefs::Add(const QString &name, TFieldType dataType, int size, bool required)
{
    m_items.push_back(std::make_unique<TFieldDef>(this, name, dataType, size, required));
    return m_items.back().get();
}

TFieldDef *TFieldDefs::AddFieldDef()
{
    return Add(QString(), ftUnknown, 0, false);
}

void TFieldDefs::Clear()
{
    m_items.clear();
}

void TFieldDefs::Delete(int index)
{
    m_items.erase(m_items.begin() + index);
}

TFieldDef *TFieldDefs::Find(const QString &name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : Items(index);
}

int TFieldDefs::IndexOf(const QString &name) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->Name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TFieldDefs::IndexOf(const TFieldDef *def) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == def)
            return int(i);
    }
    return -1;
}

// Does nothing on the list of a definition's parts; the refresh starts from the top list.
void TFieldDefs::Update()
{
    if (m_dataSet && !m_parentDef)
        m_dataSet->UpdateFieldDefs();
}

void TFieldDefs::Assign(const TFieldDefs &source)
{
    // Clear would otherwise empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        AddFieldDef()->Assign(*source.Items(i));
}

namespace {
void flattenInto(const TFieldDefs &defs, QList<TFieldDef *> &out)
{
    // A, then B with the parts X and Y, then C come out as A, B, X, Y, C.
    for (int i = 0; i < defs.Count(); ++i) {
        TFieldDef *def = defs.Items(i);
        out.append(def);
        if (const TFieldDefs *children = def->ChildDefsIfAny())
            flattenInto(*children, out);
    }
}
} // namespace

QList<TFieldDef *> flattenFieldDefs(const TFieldDefs &defs)
{
    QList<TFieldDef *> out;
    flattenInto(defs, out);
    return out;
}

} // namespace korvaf
