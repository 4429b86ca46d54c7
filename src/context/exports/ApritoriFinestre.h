#pragma once

#include <QString>

#include <functional>

namespace korvaf {

class BufferHost;
class TIBDatabase;
class TIBTable;

// The routines behind the host's functions (include/KorvaF.h): each opens
// one window of the library, or runs a copy or a paste, for the host's
// user. The windows live in modules above the context; each one puts its
// routine here while the library loads, for example in one of its sources:
//
//     static const bool registrato =
//         (apritoriFinestre().ApriDEZForm = &ApriDEZForm, true);
//
// The library links every module whole, so every routine is in place
// before the host's first call. A routine may raise: the host's function
// shows the error and returns its "nothing done" result.
struct ApritoriFinestre
{
    // Settings windows (program paths modal and modeless, company, PDF
    // archiving, base paths): (user, window identifier).
    std::function<void(int UserNum, int IdFinestra)> ApriPercorsiProgrammiArcForm;
    std::function<void(int UserNum, int IdFinestra)> ApriPercorsiProgrammiForm;
    std::function<void(int UserNum, int IdFinestra)> ApriKorvaForm;
    std::function<void(int UserNum, int IdFinestra)> ApriSalvaPDFForm;
    std::function<void(int UserNum, int IdFinestra)> ApriPercorsiBaseForm;

    // The table window, modal: for the user, and for user 1 on an archive
    // given by its path.
    std::function<void(int UserNum, int IdFinestra, const QString &Xml)> ApriDEZForm;
    std::function<void(const QString &PercorsoArchivio, int IdFinestra, const QString &Xml)>
        ApriDEZFormStatico;
    // The search window, modal; the row chosen, empty when none.
    std::function<QString(int UserNum, int IdFinestra, const QString &Xml)>
        ApriDEZRicercheForm;

    // Copy of a record to the clipboard: the request is read from Buffer
    // and the answer written into it; the length of the answer written.
    std::function<int(int UserNum, BufferHost &Buffer, const QString &NomeParametroArchivio)>
        CopiaRecord;
    // Pastes: 1 when the user confirmed and the record was pasted, else 0.
    std::function<int(int UserNum, const QString &Xml, const QString &NomeParametroArchivio)>
        IncollaRecord;
    std::function<int(int UserNum, const QString &Xml)> IncollaDocumentoDaFatture;
    std::function<int(int UserNum, const QString &Xml)> IncollaDocumentoDaOrdiniClienti;

    // The options window of the external functions, modeless.
    std::function<void(int UserNum, int IdFinestra)> ApriOpzChEstForm;

    // The interactive query builder, modal, on the table that Tabella names,
    // over a connection of its own made from Database's name and parameters
    // (ShowIBLQueryFormUtente below). Tabella and Database are only read.
    std::function<void(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                       const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                       const QString &PercorsoIni, int NumUtente)>
        ShowIBLQueryFormUtente;
};

// The routines in use (the library's own instance).
ApritoriFinestre &apritoriFinestre();

// The query builder as the grid opens it: for the user whose query
// history it keeps, or for none (user 0). Returns when the builder closes;
// its errors of connecting or of opening the table go on to the caller.
void ShowIBLQueryFormUtente(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                            const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                            const QString &PercorsoIni, int NumUtente);
void ShowIBLQueryForm(TIBTable *Tabella, TIBDatabase *Database, const QString &BinDir,
                      const QString &DirLavoro, const QString &SezioneIni, bool Opzione,
                      const QString &PercorsoIni);

} // namespace korvaf
