/*
 * Describes the company settings in one table and turns the texts typed for them into values to
 * store. ValoriDitta walks that table, so a field added there is stored without further code here.
 * The company name is the exception: it may span lines, so it goes to the memo column with its
 * line breaks converted.
 */
#include "settings/DatiDitta.h"

#include "settings/TipiSalvaPDF.h"

namespace korvaf {

const QList<CampoDitta> &CampiDitta()
{
    // Built once, at the first call. The order of the entries is also the order of the values
    // ValoriDitta returns.
    static const QList<CampoDitta> campi = [] {
        const auto c = [](const char *chiave, const char *controllo, const char *bottone,
                          const char *etichetta, int lunghezza = 0) {
            // The texts are read as UTF-8 because a label such as "Città" is not plain ASCII.
            // Lunghezza stays 0 for an entry that gives no length.
            return CampoDitta{QString::fromUtf8(chiave), QString::fromUtf8(controllo),
                              QString::fromUtf8(bottone), QString::fromUtf8(etichetta),
                              lunghezza};
        };
        return QList<CampoDitta>{
            c("Ditta_Codice", "EditCodiceDitta", "ButtonCodiceDitta", "Codice ditta"),
            c("Ditta_RagSoc", "MemoRagSoc", "ButtonRagSoc1", "Rag. Soc."),
            c("Ditta_Cognome", "EditCognome", "ButtonCognome", "Cognome"),
            c("Ditta_Nome", "EditNome", "ButtonNome", "Nome"),
            c("Ditta_Sesso", "ComboSesso", "ButtonSesso", "Sesso"),
            c("Ditta_CodiceFiscale", "EditCodiceFiscale", "ButtonCodiceFiscale", "Cod. Fiscale", 16),
            c("Ditta_PartitaIVA", "EditPartitaIVA", "ButtonPartitaIVA", "Partita IVA", 11),
            c("Ditta_Indirizzo", "EditIndirizzo", "ButtonIndirizzo", "Indirizzo"),
            c("Ditta_Cap", "EditCap", "ButtonCAP", "CAP"),
            c("Ditta_Citta", "EditCitta", "ButtonCitta", "Città"),
            c("Ditta_Provincia", "EditProvincia", "ButtonProvincia", "Provincia", 2),
            c("Ditta_Nazione", "EditNazione", "ButtonNazione", "Nazione", 2),
            c("Ditta_Telefono1", "EditTelefono1", "ButtonTelefono1", "Telefono 1"),
            c("Ditta_Telefono2", "EditTelefono2", "ButtonTelefono2", "Telefono 2"),
            c("Ditta_Fax", "EditFax", "ButtonFax", "FAX"),
            c("Ditta_EMail", "EditEMail", "ButtonEMail", "E-Mail"),
            c("Ditta_PEC", "EditPEC", "ButtonPEC", "PEC"),
            c("Ditta_NaturaGiuridica", "EditNaturaGiuridica", "ButtonNaturaGiuridica",
              "&Natura giuridica"),
            c("Ditta_AnnoCorrente", "EditAnnoCorrente", "ButtonAnnoCorrente", "Anno corrente", 4),
        };
    }();
    return campi;
}

QString RagSocDaArchivio(const QString &Testo)
{
    QString t = Testo;
    // The pair has to go before the lone "\r": in the other order "A\r\nB" would become "A\n\nB",
    // with an empty line added.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

QString RagSocPerArchivio(const QString &Testo)
{
    // Reduced to "\n" first, so that a text already holding "\r\n" does not end up with "\r\r\n".
    // Text with mixed line breaks comes out uniform as well.
    QString t = RagSocDaArchivio(Testo);
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

bool AnnoValido(const QString &Testo)
{
    // An empty year passes, so the field can be left blank or cleared.
    return Testo.isEmpty() || NumeroIntero(Testo);
}

QList<ValoreImpostazione> ValoriDitta(const QMap<QString, QString> &Testi)
{
    QList<ValoreImpostazione> valori;
    for (const CampoDitta &c : CampiDitta()) {
        // A key absent from Testi gives an empty text and still produces a value, so the result
        // has one for each field. A caller passing only some of the fields would get the others
        // back as empty.
        const QString testo = Testi.value(c.Chiave);
        // The "&" marks a keyboard shortcut on the form and would be noise elsewhere: "&Natura
        // giuridica" becomes "Natura giuridica". The label is copied first because the shared
        // table is constant.
        const QString etichetta = QString(c.Etichetta).remove(QLatin1Char('&'));
        if (c.Chiave == QLatin1String("Ditta_RagSoc"))
            valori << ValoreImpostazione{c.Chiave, RagSocPerArchivio(testo), ColonnaTabX::Memo, etichetta};
        else
            valori << ValoreImpostazione{c.Chiave, testo, ColonnaTabX::Testo, etichetta};
    }
    return valori;
}

} // namespace korvaf
