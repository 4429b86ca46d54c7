#pragma once

#include "grid/print/ProgettoListino.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace korvaf {

class TIBDatabase;

// The listing of a grid: writes the listing's project file from the grid's
// saved column layout (the visible STOASP1 rows of its keys), hands it with
// the grid's SQL text to the print library Nirp, and deletes the file as
// soon as the library returns. The grid owns it until the grid goes.
class TCSDGridStampa : public QObject
{
    Q_OBJECT

public:
    // The file name takes the creation time from the clock (see
    // ImpostaOrologio).
    explicit TCSDGridStampa(QObject *owner = nullptr);
    // Deletes a project file left over.
    ~TCSDGridStampa() override;

    // "StDEZGrid_" + creation time "yyyyMMddhhmmsszzz" + ".LST"; the same for
    // every run of this object.
    QString NomeFileReport;
    int CodiceProgetto = 0;
    // The situation code the layout is stored under: the grid's stored code,
    // negative once the user's layouts are no longer memorised.
    int Situazione = 0;
    // Layout key, and the user the print library prints for.
    int Utente = 0;
    QString Titolo;          // the name of the grid's table
    QString SQLStampa;       // the grid's SQL text as it stands, search and order included
    QString PercorsoBase;    // the program's base folder
    QPointer<TIBDatabase> DatabaseImpostazioni; // the database holding STOASP1, not owned
    QString Intestazione1;
    QString Intestazione2;
    quint8 AllineaIntestazione = 0;
    QString OrientamentoPagina = OrientamentoVerticale;
    int DimensioneFont = 10;
    bool NumeraPagine = false;
    bool TroncaTesti = false;
    bool ForzaUltimaColonna = false;

    // The project file: PercorsoBase + "/report/" + NomeFileReport, or,
    // with no base folder, the running program's folder + "/" +
    // NomeFileReport. The folder is not created.
    QString PercorsoFileReport() const;
    // Writes the project file afresh. An error (the database, the file)
    // raises; the file is then closed and deleted.
    void GeneraFileReport();
    void CancellaFileReport();
    // The visible columns of the saved layout, in their order.
    QList<ColonnaListino> ColonneLayout() const;
    OpzioniListino Opzioni() const;

    // Modo 0: preview; 1: the report designer.
    void EseguiStampa(quint8 Modo);
    void Anteprima() { EseguiStampa(0); }
    void EditaReport() { EseguiStampa(1); }

    // The request handed to the print library: one "<DEZForm>" line with the
    // SQL text, the project file, the title and the mode, each value
    // escaped as XML text (characters Windows-1252 lacks as references).
    QString TestoRichiesta(quint8 Modo) const;

    // The clock the file names are taken from (nullptr: the system's).
    static void ImpostaOrologio(std::function<QDateTime()> Orologio);
};

// A text escaped as XML character data for a Windows-1252 document: "&",
// "<", ">" and double quotes as entities, characters with no Windows-1252
// byte as numeric references.
QString TestoXml(const QString &Testo);

} // namespace korvaf
