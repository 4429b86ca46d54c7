/*
 * Builds, as XML text, the requests that tell the search window which table to list, which columns
 * to search, which field to hand back and which row to start on. Both functions only concatenate
 * strings: they read no archive and open no window. The single variable part is the value the row
 * is positioned on, which passes through testoXml; everything else is fixed.
 */
#include "settings/RichiesteRicerca.h"

namespace korvaf {

namespace {

// Sent in both requests twice, as CodiceProgettoForm and as CodiceProgetto.
constexpr int kProgetto = 203;

// Escapes the ampersand, the angle brackets and the double quote. Without it a typed "<" would
// open a tag and break the request.
QString testoXml(const QString &Valore)
{
    return Valore.toHtmlEscaped();
}

QString numero(int N)
{
    return QString::number(N);
}

} // namespace

QString RichiestaPercorsoBase(const QString &ID)
{
    // Name and caption go in unescaped and as Latin-1, so pass only plain literals free of markup
    // characters.
    const auto campoRic = [](const char *nome, const char *etichetta) {
        return QStringLiteral("<CampoRic><Nome>") + QLatin1String(nome)
               + QStringLiteral("</Nome><Etichetta>") + QLatin1String(etichetta)
               + QStringLiteral("</Etichetta></CampoRic>");
    };
    // The opening and closing tags are separate literals spread over the lines, so a change to one
    // must be matched in its partner. The three CampoRic entries are the searchable columns, while
    // only ID is returned.
    return QStringLiteral("<DEZForm>") + QStringLiteral("<NomeTabella>PERCORSIBASE</NomeTabella>")
           + QStringLiteral("<IBDatabase>1</IBDatabase>") + QStringLiteral("<CodiceProgettoForm>")
           + numero(kProgetto) + QStringLiteral("</CodiceProgettoForm>")
           + QStringLiteral("<SituazioneForm>") + numero(13) + QStringLiteral("</SituazioneForm>")
           + QStringLiteral("<CodiceProgetto>") + numero(kProgetto)
           + QStringLiteral("</CodiceProgetto>") + QStringLiteral("<SituazioneDEZGrid>")
           + numero(14) + QStringLiteral("</SituazioneDEZGrid>") + QStringLiteral("<CampiRic>")
           + campoRic("ID", "ID") + campoRic("DESCRIZIONE", "Descrizione")
           + campoRic("PERCORSO", "Percorso") + QStringLiteral("</CampiRic>")
           + QStringLiteral("<CampiRitorno>") + QStringLiteral("<CampoRitorno>ID</CampoRitorno>")
           + QStringLiteral("</CampiRitorno>") + QStringLiteral("<PosizionaCampo>")
           + QStringLiteral("<Campo>") + QStringLiteral("<NomeCampo>ID</NomeCampo>")
           + QStringLiteral("<ValoreCampo>") + testoXml(ID) + QStringLiteral("</ValoreCampo>")
           + QStringLiteral("</Campo>") + QStringLiteral("</PosizionaCampo>")
           + QStringLiteral("</DEZForm>");
}

// Unlike the base path request, this one carries no IBDatabase element, names CODICE as the
// initial focus and has its own situation numbers, 30 and 31. CODICE is both the field returned
// and the one the row is positioned on.
QString RichiestaNaturaGiuridica(const QString &Codice)
{
    return QStringLiteral("<DEZForm>") + QStringLiteral("<NomeTabella>NATGIU</NomeTabella>")
           + QStringLiteral("<CodiceProgettoForm>") + numero(kProgetto)
           + QStringLiteral("</CodiceProgettoForm>") + QStringLiteral("<SituazioneForm>")
           + numero(30) + QStringLiteral("</SituazioneForm>") + QStringLiteral("<CodiceProgetto>")
           + numero(kProgetto) + QStringLiteral("</CodiceProgetto>")
           + QStringLiteral("<SituazioneDEZGrid>") + numero(31)
           + QStringLiteral("</SituazioneDEZGrid>") + QStringLiteral("<CampiRic>")
           + QStringLiteral("<CampoRic>") + QStringLiteral("<Nome>CODICE</Nome>")
           + QStringLiteral("<Etichetta>Codice</Etichetta>") + QStringLiteral("</CampoRic>")
           + QStringLiteral("<CampoRic>") + QStringLiteral("<Nome>DESCRIZIONE</Nome>")
           + QStringLiteral("<Etichetta>Descrizione</Etichetta>") + QStringLiteral("</CampoRic>")
           + QStringLiteral("</CampiRic>") + QStringLiteral("<FocusIniziale>CODICE</FocusIniziale>")
           + QStringLiteral("<CampiRitorno>") + QStringLiteral("<CampoRitorno>CODICE</CampoRitorno>")
           + QStringLiteral("</CampiRitorno>") + QStringLiteral("<PosizionaCampo>")
           + QStringLiteral("<Campo>") + QStringLiteral("<NomeCampo>CODICE</NomeCampo>")
           + QStringLiteral("<ValoreCampo>") + testoXml(Codice) + QStringLiteral("</ValoreCampo>")
           + QStringLiteral("</Campo>") + QStringLiteral("</PosizionaCampo>")
           + QStringLiteral("</DEZForm>");
}

} // namespace korvaf
