#pragma once

// The "<DEZForm>" request of a listing, read as a Windows-1252 XML text.

#include <QByteArray>
#include <QString>

namespace nirp {

struct RichiestaListino
{
    QString sql;          // <SQLStampa>
    QString progetto;     // <NomeReport>: the project file
    QString titolo;       // <TitoloStampa>
    bool anteprima = false; // <AnteprimaDiretta>1</AnteprimaDiretta>
    bool designer = false;  // <EditaReportDiretto>1</EditaReportDiretto>
};

// Raises std::runtime_error when the text is no well-formed request.
RichiestaListino leggiRichiesta(const QByteArray &Richiesta);

} // namespace nirp
