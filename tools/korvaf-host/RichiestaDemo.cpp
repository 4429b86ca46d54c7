/*
 * Supplies the fixed XML text that main() passes as the third argument of ShowDEZFormY when the
 * demo runs without a script.
 */
#include "RichiestaDemo.h"

namespace korvafhost {

QString RichiestaClientiDemo()
{
    return QStringLiteral(
        "<DEZForm><NomeTabella>CLIENTI</NomeTabella><TitoloForm>Clienti</TitoloForm>"
        "<CodiceProgetto>1</CodiceProgetto><SituazioneDEZGrid>1</SituazioneDEZGrid>"
        "<CodiceProgettoForm>1</CodiceProgettoForm><SituazioneForm>101</SituazioneForm>"
        "<CampiVis><Campo><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></Campo>"
        "<Campo><Nome>RAGIONESOCIALE</Nome><Etichetta>Ragione sociale</Etichetta></Campo>"
        "<Campo><Nome>CITTA</Nome><Etichetta>Citt\u00e0</Etichetta></Campo>"
        "<Campo><Nome>PROVINCIA</Nome><Etichetta>Provincia</Etichetta></Campo>"
        "<Campo><Nome>PARTITAIVA</Nome><Etichetta>Partita IVA</Etichetta></Campo></CampiVis>"
        "<Ricerche><NomeTabella>CLIENTI</NomeTabella><CodiceProgetto>1</CodiceProgetto>"
        "<SituazioneDEZGrid>2</SituazioneDEZGrid><CodiceProgettoForm>1</CodiceProgettoForm>"
        "<SituazioneForm>102</SituazioneForm><CampiRic>"
        "<CampoRic><Nome>CODICE</Nome><Etichetta>Codice</Etichetta></CampoRic>"
        "<CampoRic><Nome>RAGIONESOCIALE</Nome><Etichetta>Ragione sociale</Etichetta></CampoRic>"
        "</CampiRic><CampiRitorno><CampoRitorno>CODICE</CampoRitorno></CampiRitorno></Ricerche>"
        "</DEZForm>");
}

} // namespace korvafhost
