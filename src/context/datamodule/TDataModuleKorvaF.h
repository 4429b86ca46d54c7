#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace korvaf {

class TIBQuery;
class TIBTransaction;
class TTabXForm;

// What a window opened for the host receives besides the call context: two
// auxiliary queries on the archive, a second concurrency, nowait
// transaction of its own there, the project and situation codes under
// which the windows keep their positions, and the named values of the
// archive.
//
// It keeps the cell that holds the context, not the context itself, so
// that the window owning the call can free the context and clear the cell.
class TDataModuleKorvaF : public QObject
{
public:
    static constexpr int NumeroCodiciSituazione = 29;

    TDataModuleKorvaF(QObject *owner, TTabXForm *&TabX);
    ~TDataModuleKorvaF() override;

    // The context of the call (nullptr once the window has freed it).
    TTabXForm *TabX() const { return *m_tabX; }
    TTabXForm *&CellaTabX() const { return *m_tabX; }

    // One-way queries (batches of 1000 rows) on the context's IBDatabase1
    // for the windows' own statements: QueryAux1 in the context's
    // IBTransaction1, QueryAux2 in Transazione2, where a row held by
    // another user makes a statement fail at once.
    TIBQuery *const QueryAux1;
    TIBQuery *const QueryAux2;
    // On the context's IBDatabase1; started at creation when the archive
    // is connected.
    TIBTransaction *const Transazione2;

    int CodiceProgetto = 203;
    int CodiceSituazione = 1;
    // The situation codes of the windows and the external functions.
    std::array<int, NumeroCodiciSituazione> CodiciSituazione;
    // Entry Indice of CodiciSituazione, counted from 1.
    int CodiceSituazioneN(int Indice) const;

    // The same contracts as the context's ValoreTabX and SettaValoreTabX,
    // for the context's user, in the context's IBTransaction1.
    QString ValoreTabX(const QString &Nome, bool PerUtente);
    bool SettaValoreTabX(const QString &Nome, const QString &Valore, bool PerUtente);

private:
    TTabXForm **m_tabX;
};

} // namespace korvaf
