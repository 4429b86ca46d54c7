#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace korvaf {

class TIBDatabase;

// One row of a grid layout as the layout editor shows it.
struct RigaPersonalizzazione
{
    QString NomeCampo;
    QString NomeColonna;
    quint32 Colore = 0; // 0: the grid's own colour
    bool Visibile = true;
    int Posizione = 0;
};

// A grid's layout key and the tables it is kept in.
struct ChiaveAspetto
{
    int Situazione = 0; // as stored (negative once memorising is off)
    int Utente = 0;
    int Progetto = 0;
    QString TabellaAspetto = QStringLiteral("STOASP1");
    QString TabellaPosizioni = QStringLiteral("STOPOS1");
};

// The statements of the layout editor, its reset and the copy of another
// user's layout. Values always travel as parameters; each operation runs
// in a transaction of its own and commits only when whole.
class PersonalizzazioneAspetto
{
public:
    PersonalizzazioneAspetto(TIBDatabase &database, ChiaveAspetto chiave);

    // The layout's rows, in column order.
    QList<RigaPersonalizzazione> Leggi() const;
    // Writes caption, colour and visibility of each row, found by its
    // position; a row that is no longer there is an error and nothing is
    // written.
    void Scrivi(const QList<RigaPersonalizzazione> &righe) const;
    // Deletes the layout's rows and the search window's position row.
    void Azzera() const;
    // The other users that kept a layout for this grid, ascending.
    QList<int> AltriUtenti() const;

    // The copy of another user's layout over this user's: each step's
    // failure is told apart, and then nothing is committed.
    enum class EsitoCopia { Copiata, AzzeramentoFallito, CopiaFallita };
    EsitoCopia CopiaDa(int utente, QString *errore) const;

private:
    TIBDatabase &m_database;
    ChiaveAspetto m_chiave;
};

// A user code typed or chosen: a whole number, or nothing.
std::optional<int> CodiceUtenteValido(const QString &testo);

} // namespace korvaf
