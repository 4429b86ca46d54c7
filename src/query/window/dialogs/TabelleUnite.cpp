#include "query/window/dialogs/TabelleUnite.h"

#include <QSet>

namespace korvaf {

namespace tabelleunite {

namespace {
const QString kUguale = QStringLiteral(" = ");
}

const QString kTroppeTabelle = QStringLiteral(
    "Attenzione: la query ha già 26 tabelle collegate (da A a Z), non è possibile aggiungerne altre!");

QChar Lettera(const QString &Nome)
{
    const qsizetype posizione = Nome.lastIndexOf(kUguale);
    if (posizione < 0 || posizione + kUguale.size() + 1 != Nome.size())
        return {};
    return Nome.back();
}

QString Tabella(const QString &Nome)
{
    if (Lettera(Nome).isNull())
        return Nome;
    return Nome.left(Nome.size() - kUguale.size() - 1);
}

} // namespace tabelleunite

QString IncrementaIdentificatore(const QList<RigaQuery> &Righe)
{
    QSet<QChar> usate;
    for (const RigaQuery &riga : Righe) {
        if (EUnaTabella(riga.Mostra)) {
            const QChar lettera = tabelleunite::Lettera(riga.Nome);
            if (!lettera.isNull())
                usate.insert(lettera.toUpper());
        }
        // A field or link named with a letter keeps that letter taken too:
        // a new table under it would answer for the field.
        if (riga.Nome.size() > 1 && riga.Nome.at(1) == QLatin1Char('.'))
            usate.insert(riga.Nome.at(0).toUpper());
    }
    for (char16_t lettera = u'A'; lettera <= u'Z'; ++lettera)
        if (!usate.contains(QChar(lettera)))
            return QString(QChar(lettera)) + QLatin1Char('.');
    return {};
}

} // namespace korvaf
