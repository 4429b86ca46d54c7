#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <functional>

namespace korvaf {

enum TIndexOption {
    ixPrimary = 0x1,
    ixUnique = 0x2,
    ixDescending = 0x4,
};
Q_DECLARE_FLAGS(TIndexOptions, TIndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIndexOptions)

// One index of a table: its name, its fields (";"-separated, in key order)
// and whether it is the primary key, unique, descending.
class TIndexDef
{
public:
    TIndexDef(const QString &name, const QString &fields, TIndexOptions options)
        : m_name(name), m_fields(fields), m_options(options)
    {
    }

    const QString &Name() const { return m_name; }
    const QString &Fields() const { return m_fields; }
    TIndexOptions Options() const { return m_options; }

private:
    QString m_name;
    QString m_fields;
    TIndexOptions m_options;
};

// The indices of a table, as its catalogue lists them when Update runs.
class TIndexDefs
{
public:
    using Reader = std::function<void(TIndexDefs &)>;

    explicit TIndexDefs(Reader reader = {}) : m_reader(std::move(reader)) {}

    int Count() const { return int(m_items.size()); }
    const TIndexDef &Items(int index) const { return m_items.at(index); }
    const TIndexDef &operator[](int index) const { return Items(index); }
    // Names compare without regard to case; nullptr when missing.
    const TIndexDef *Find(const QString &name) const;
    int IndexOf(const QString &name) const;
    void Add(const QString &name, const QString &fields, TIndexOptions options);
    void Clear() { m_items.clear(); }
    // Reads the definitions again.
    void Update();

private:
    Reader m_reader;
    QList<TIndexDef> m_items;
};

} // namespace korvaf
