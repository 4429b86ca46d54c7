#include "platform/firebird/RifiutoIstruzione.h"

#include "platform/firebird/EIBError.h"
#include "platform/text/Win1252.h"

#include <QRegularExpression>

#include <ibase.h>
#include <iberror.h>

namespace korvaf {

namespace {

// The last quoted name of a text ("CLIENTI"."NOME" gives NOME).
QString ultimoNome(const QString &testo)
{
    static const QRegularExpression nome(QStringLiteral("\"([^\"]+)\""));
    QString ultimo;
    for (auto it = nome.globalMatch(testo); it.hasNext();)
        ultimo = it.next().captured(1);
    return ultimo;
}

// Where the engine's trace of a trigger, procedure or block begins.
bool rigaDiTraccia(const QString &riga)
{
    static const QRegularExpression traccia(
        QStringLiteral("^At (trigger|procedure|block|function|package|sub\\w*)\\b"));
    return traccia.match(riga).hasMatch();
}

// The message of an exception raised by a trigger or a procedure. The
// status vector gives the exception's name and then its message as the
// arguments of two codes after isc_except; an exception whose message
// comes in another shape is read from the text, leaving out the first
// line ("exception N"), the name and the trace.
QString messaggioEccezione(const EIBError &errore)
{
    const QStringList argomenti = errore.TextsOf(isc_random);
    if (argomenti.size() >= 2)
        return argomenti.at(1).trimmed();
    QStringList righe;
    const QStringList testo = errore.Message().split(QLatin1Char('\n'));
    for (qsizetype i = 2; i < testo.size(); ++i) {
        QString riga = testo.at(i).trimmed();
        if (riga.startsWith(QLatin1Char('-')))
            riga.remove(0, 1);
        if (rigaDiTraccia(riga))
            break;
        if (!riga.isEmpty())
            righe << riga;
    }
    return righe.join(QLatin1Char(' '));
}

// A parameter the layer named by its position has no field's name.
bool nomeDiCampo(const QString &parametro)
{
    bool numero = false;
    parametro.toInt(&numero);
    return !parametro.isEmpty() && !numero;
}

QString testoCarattere(char32_t carattere)
{
    return QString::fromUcs4(&carattere, 1);
}

} // namespace

QString CausaRifiutoIstruzione(const std::exception &Errore)
{
    const auto *ib = dynamic_cast<const EIBError *>(&Errore);
    if (!ib || ib->IBErrorCode() == 0)
        return {};
    if (ib->HasErrorCode(isc_except)) {
        const QString messaggio = messaggioEccezione(*ib);
        if (!messaggio.isEmpty())
            return messaggio;
        const QString nome = ib->TextsOf(isc_random).value(0);
        return nome.isEmpty() ? QStringLiteral("l'archivio ha rifiutato l'operazione.")
                              : QStringLiteral("l'archivio ha rifiutato l'operazione (%1).").arg(nome);
    }
    if (ib->HasErrorCode(isc_check_constraint))
        return QStringLiteral("un valore non rispetta le regole della tabella.");
    if (ib->HasErrorCode(isc_not_valid)) {
        // "validation error for column "T"."C", value "..."": the column
        // is the last name before the value.
        const QString testo = ib->Message();
        const QString campo = ultimoNome(testo.section(QLatin1String(", value"), 0, 0));
        if (testo.contains(QLatin1String("*** null ***")))
            return campo.isEmpty() ? QStringLiteral("un campo obbligatorio non è stato compilato.")
                                   : QStringLiteral("il campo %1 è obbligatorio e non è stato compilato.")
                                         .arg(campo);
        return campo.isEmpty() ? QStringLiteral("un valore non è ammesso dalla tabella.")
                               : QStringLiteral("il valore del campo %1 non è ammesso.").arg(campo);
    }
    if (ib->HasErrorCode(isc_transliteration_failed)) {
        // The layer names the character and the parameter that carried it;
        // the engine names neither.
        const QStringList argomenti = ib->TextsOf(isc_transliteration_failed);
        const QString carattere = argomenti.value(0);
        const QString parametro = argomenti.value(1);
        if (carattere.isEmpty())
            return QStringLiteral("il testo contiene caratteri che l'archivio non può memorizzare.");
        if (!nomeDiCampo(parametro))
            return QStringLiteral("il testo contiene «%1», che non è fra i caratteri che "
                                  "l'archivio può memorizzare.")
                .arg(carattere);
        return CausaCarattereNonMemorizzabile(parametro, carattere.toUcs4().value(0));
    }
    if (ib->HasErrorCode(isc_string_truncation))
        return QStringLiteral("un testo è più lungo di quanto il suo campo ammetta.");
    return {};
}

char32_t CarattereNonMemorizzabile(QStringView Testo, TextEncoding Codifica)
{
    if (Codifica != TextEncoding::Win1252)
        return 0;
    char byte = 0;
    for (qsizetype i = 0; i < Testo.size(); ++i) {
        if (!win1252Byte(Testo.at(i), &byte)) {
            const QList<uint> codici = Testo.mid(i, 2).toUcs4();
            return codici.isEmpty() ? U'?' : char32_t(codici.first());
        }
    }
    return 0;
}

QString CausaCarattereNonMemorizzabile(const QString &Campo, char32_t Carattere)
{
    return QStringLiteral("il campo %1 contiene «%2», che non è fra i caratteri che l'archivio "
                          "può memorizzare.")
        .arg(Campo, testoCarattere(Carattere));
}

QString CausaTestoTroppoLungo(const QString &Campo, int Massimo)
{
    return QStringLiteral("il campo %1 ammette al massimo %2 caratteri.").arg(Campo).arg(Massimo);
}

void ControllaTestoCampo(const QString &Campo, const QString &Testo, TextEncoding Codifica,
                         int Massimo)
{
    if (const char32_t carattere = CarattereNonMemorizzabile(Testo, Codifica))
        throw EIBError(CausaCarattereNonMemorizzabile(Campo, carattere));
    if (Massimo > 0 && Testo.size() > Massimo)
        throw EIBError(CausaTestoTroppoLungo(Campo, Massimo));
}

} // namespace korvaf
