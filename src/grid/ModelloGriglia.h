#pragma once

#include "platform/dataset/DataSource.h"

#include <QAbstractTableModel>
#include <QHash>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace korvaf {

class TDataSet;
class TField;

// How one column of the grid looks. Kept by field name, apart from the
// view: a hidden column keeps its width, and a field moved keeps its look.
struct AspettoColonna
{
    int Larghezza = -1;        // pixels; -1 = not yet given (the field's own)
    bool Visibile = true;
    QString Titolo;            // empty with TitoloImpostato false: the field's label
    bool TitoloImpostato = false;
    quint32 Colore = 0;        // stored colour value; 0 = the grid's own colour
    quint32 ColoreTitolo = 0;  // 0 = the default title colour
};

// The rows of a dataset as a table model, followed through a data link.
//
// Column i is the dataset's field i (the fields' own order is the column
// order). Rows: a dataset that keeps its rows by position (the Firebird
// query and table, the in-memory table) gives row r as its r-th position,
// or, when it is filtered, as the r-th position its filter accepts; the
// model keeps no copy of a row, only, while filtered, the list of the
// accepted positions. A cell is read by loading its row into the
// dataset's spare buffer (BeginRowRead): the cursor does not move and no
// scroll event fires. Rows come as the dataset fetches them: the model
// grows when the cursor moves past them or when the view asks for more
// (canFetchMore/fetchMore, one batch at a time). A dataset that keeps no
// rows by position shows the window of records its data link sees around
// the cursor.
class ModelloGriglia : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ModelloGriglia(QObject *parent = nullptr);
    ~ModelloGriglia() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);
    TDataSet *DataSet() const;
    bool Attivo() const;

    // --- the model
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // --- columns
    TField *Campo(int colonna) const;
    QString NomeCampo(int colonna) const;
    // The look of the column of a field (by name, without regard to case).
    AspettoColonna &Aspetto(int colonna);
    const AspettoColonna &Aspetto(int colonna) const;
    QString TitoloColonna(int colonna) const;
    // Every title back to the default colour.
    void AzzeraColoriTitoli();
    // Tells the view that titles or colours changed.
    void AggiornaTitoli();
    // Moves field `da` to the place `a` (the other fields shift).
    void SpostaCampo(int da, int a);
    // Runs a change of the fields' order, with the columns laid out anew
    // after it.
    void CambiaCampi(const std::function<void()> &modifica);

    // --- rows and the cursor
    // The row of the dataset's current record; -1 when it has none.
    int RigaCorrente() const;
    // Moves the dataset's cursor onto the row (scroll events fire).
    void VaiARiga(int riga);
    // Fetches every row of the dataset (the last one comes within reach).
    void LeggiTutto();

    // --- what a window may add (nothing by default)
    // A cell's value for a role (display text, colours, alignment), asked
    // with the cell's row loaded, so that every field of the dataset gives
    // that row; an invalid value leaves the role to the model.
    std::function<QVariant(TField &campo, int ruolo)> DatoCella;
    // The columns whose cells the user may edit in place, and the writing
    // of the text typed there (false: refused, the cell stays as it was).
    std::function<bool(int colonna)> ColonnaModificabile;
    std::function<bool(int riga, int colonna, const QString &testo)> ScriviCella;

    // Told after the dataset's cursor moved or its rows changed, so that
    // the view shows the current record as its current row.
    std::function<void()> CursoreSpostato;
    // Told after the rows or the columns were laid out anew (open, close,
    // a field moved).
    std::function<void()> StrutturaCambiata;

private:
    class Collegamento;
    friend class Collegamento;

    void aperturaCambiata();
    void datiCambiati();
    void cursoreSpostato();
    void recordCambiato();
    void ricostruisci();
    void fineRicostruzione();
    // Brings the rows up to what the dataset keeps now; false when the
    // rows must be laid out anew.
    bool estendi();
    void esaminaPosizioni(int fino);
    bool perPosizione() const;
    int posizioneDiRiga(int riga) const;
    int rigaDiPosizione(int posizione) const;
    QString testoCella(int riga, int colonna) const;
    // Runs lettura with the row loaded (the record being edited as it is).
    QVariant leggiRiga(int riga, const std::function<QVariant()> &lettura) const;
    void leggiAltreRighe();
    // Shows the message of an error once control is back in the event loop.
    void mostraPiuTardi(std::exception_ptr errore) const;

    std::unique_ptr<Collegamento> m_collegamento;
    QHash<QString, AspettoColonna> m_aspetti;
    AspettoColonna m_aspettoVuoto;
    // While the filter is on: the accepted positions among the first
    // m_esaminate ones.
    bool m_filtrato = false;
    std::vector<int> m_accettate;
    int m_esaminate = 0;
    int m_righe = 0;
    int m_colonne = 0;
    bool m_inRicostruzione = false;
    // While the model itself moves the cursor: the records did not change.
    bool m_spostamentoProprio = false;
    // Until the dataset is opened again: a cell that could not be read was
    // told once; a fetch that raised stopped the fetching.
    mutable bool m_erroreCellaMostrato = false;
    bool m_letturaInterrotta = false;
};

} // namespace korvaf
