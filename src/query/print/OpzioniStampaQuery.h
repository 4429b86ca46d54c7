#pragma once

#include <QString>

namespace korvaf {

// The print options of the query window, kept in the company's section of
// "Kavrium.ini" in the Windows folder (not the located program ini).
struct OpzioniStampaQuery
{
    QString RigheStampaQuery = QStringLiteral("50");
    QString ReportQuery;
    QString NoteStampaDefault;
    QString StampaMemoEstesi = QStringLiteral("No");
    int TipoStampa = 0;
    int OrientamentoStampa = 0;

    static QString FileIni();
    static OpzioniStampaQuery Leggi(const QString &Ditta);
    // Raises EIniFileException when the file cannot be written.
    void Scrivi(const QString &Ditta) const;
};

// Lines per page: the text as a number, 50 when it is none.
int RighePerPagina(const QString &Testo);

// The lines per page the dialog accepts: a whole number from 1 to this.
constexpr int kRighePerPaginaMassime = 999;
// Empty when Testo is a number of lines per page the dialog accepts, else
// what the user is told.
QString ErroreRighePerPagina(const QString &Testo);

} // namespace korvaf
