#pragma once

#include "platform/localtables/TTable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korvaf {

class MotoreCrpe;
class TDataSet;

// What the chart dialog asks for.
struct SceltaGrafico
{
    enum Ordinamento { Ordina = 0, Originale = 1 };

    QString CampoX;
    QString CampoY;
    QStringList CampiZ;  // the further series, in list order
    int TipoXY = 0;      // item of "Tipo grafico (valori x/y)", -1 none
    int TipoXYZ = -1;    // item of "Tipo grafico (valori x/y/z)", -1 none
    int Orientamento = 0; // 0 "Orizzontale", 1 "Verticale"
    int Ordine = Ordina;
    QString Titolo;
    QString AsseX;
    QString AsseY;
    QString AsseZ;
};

// The chart of a query's answer: the work table GRAFTMP.DB below the work
// folder filled from the answer, then one of the chart templates of the
// report engine shown in its preview window.
class GraficoQuery
{
public:
    static constexpr int kLunghezzaDescrizione = 20;

    // Opens the report engine (PEOpenEngine).
    GraficoQuery(TDataSet &Risposta, const QString &DirLavoro, const QString &BinDir, const QString &Ditta,
                 MotoreCrpe &Motore);

    // The answer's fields that can label the x axis, in answer order.
    static QStringList CampiAsseX(TDataSet &Risposta);
    // The answer's numeric fields, other than the x field.
    static QStringList CampiAsseY(TDataSet &Risposta, const QString &CampoX);
    // The template of the chosen type and orientation; empty when the
    // enabled group has no choice.
    static QString Modello(const SceltaGrafico &Scelta);
    // The four formulas, in order, as the engine takes them.
    static QList<QPair<QString, QString>> Formule(const SceltaGrafico &Scelta);
    // The x text of a row in the "Originale" order: its number, zero-padded
    // to the digits of the row count (at least 2), "." and the text.
    static QString EtichettaOriginale(int Numero, int Righe, const QString &Testo);

    TTable TabGrafTmp;
    bool Preparata = false;

    void CreaTabGrafTmp();
    void RiempiTabGrafTmp(const SceltaGrafico &Scelta);
    // "&Visualizza": refusals, the table, the engine's job. True when the
    // chart was shown. Failures are told; nothing raises.
    bool Visualizza(const SceltaGrafico &Scelta);

private:
    void prepara();
    bool visualizza(const SceltaGrafico &Scelta);

    TDataSet &m_risposta;
    QString m_dirLavoro;
    QString m_binDir;
    QString m_ditta;
    MotoreCrpe &m_motore;
};

inline const QString kDatiNonSufficienti =
    QStringLiteral("Dati non sufficienti per la creazione del grafico!\rVerificare e correggere");
inline const QString kSelezionareTipoGrafico = QStringLiteral("Selezionare il tipo grafico da visualizzare!");

} // namespace korvaf
