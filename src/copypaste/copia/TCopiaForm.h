#pragma once

#include <QObject>
#include <QString>

namespace korvaf {

class BufferHost;
class TDataModuleKorvaF;
class TIBTransaction;
class TTabXForm;

// The work object of one copy, over the data module of the call: the
// master and dependent rows are read in the context's IBTransaction1 on
// IBDatabase1, the detail rows in Transazione2, a concurrency, nowait
// transaction of its own started at initialisation.
class TCopiaForm : public QObject
{
public:
    TCopiaForm(QObject *Owner, TDataModuleKorvaF *&DataModule);
    ~TCopiaForm() override;

    TIBTransaction *const Transazione2;

    // Completes the Copia request the buffer holds, puts the document's
    // text on the clipboard and writes "Copiato" into the buffer; the
    // length written. A request that is not a Copia document is told and
    // gives 0 with nothing changed. A failure while reading (a table or
    // column the archive lacks, a value its column cannot take, a database
    // error) is told in three messages (the error's class, its message,
    // the master statement), and a key that selects no row in one; both
    // give 0, leave the buffer as it was and take any Copia off the
    // clipboard, so that no older record is pasted in its place.
    int Copia(BufferHost &Buffer);

private:
    void Inizializzazione();

    TDataModuleKorvaF *&m_dataModule;
    TTabXForm *m_tabX;
};

} // namespace korvaf
