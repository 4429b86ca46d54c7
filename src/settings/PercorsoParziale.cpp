/*
 * Splits a folder into a base path and the part below it, joins the two again, and words the
 * refusal of a folder that does not fit.
 */
#include "settings/PercorsoParziale.h"

#include <QDir>

namespace korvaf {

namespace {

QString pulito(const QString &Percorso)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(Percorso));
}

// The cleaned base with the one separator that follows it.
QString conSeparatore(const QString &Base)
{
    const QString b = pulito(Base);
    // A root such as "/" already ends in the separator; adding another would give "//", which no
    // cleaned path starts with.
    return b.endsWith(u'/') ? b : b + u'/';
}

} // namespace

QString PercorsoCompleto(const QString &Base, const QString &Parziale)
{
    return Parziale.isEmpty() ? Base : conSeparatore(Base) + Parziale;
}

bool DentroPercorsoBase(const QString &Base, const QString &Cartella)
{
    // An empty base would become "/" in conSeparatore and so accept any absolute path.
    if (Base.trimmed().isEmpty() || Cartella.trimmed().isEmpty())
        return false;
    const QString c = pulito(Cartella);
    return c == pulito(Base) || c.startsWith(conSeparatore(Base));
}

QString PercorsoParzialeDi(const QString &Base, const QString &Cartella)
{
    if (!DentroPercorsoBase(Base, Cartella))
        return {};
    const QString c = pulito(Cartella);
    // With base "/srv/pdf" the prefix has 9 characters, so "/srv/pdf/a/b" gives "a/b".
    return c == pulito(Base) ? QString() : c.mid(conSeparatore(Base).size());
}

QString RifiutoCartellaScelta(const QString &Base, const QString &Cartella)
{
    if (!DentroPercorsoBase(Base, Cartella)) {
        return QStringLiteral("Attenzione: è necessario specificare un percorso all'interno di \"%1\"")
            .arg(Base);
    }
    if (Cartella.contains(u'\''))
        return QStringLiteral("Attenzione: non sono ammessi percorsi contenenti il carattere '");
    return {};
}

} // namespace korvaf
