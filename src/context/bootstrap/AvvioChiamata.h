#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace korvaf {

class TDataModuleKorvaF;
class TTabXForm;

// The cells that hold the objects of one call of the host: the context and
// the data module. The data module keeps the context's cell, the window the
// data module's, so that the window can free both when it closes and
// clear the cells. While the cells are here (the call is being built, or
// it failed before a window took them) they free what they hold when they
// go: the data module first, then the context.
class CelleChiamata
{
public:
    CelleChiamata();
    ~CelleChiamata();
    CelleChiamata(const CelleChiamata &) = delete;
    CelleChiamata &operator=(const CelleChiamata &) = delete;

    TTabXForm *&TabXHolder() { return *m_tabX; }
    TDataModuleKorvaF *&DataModuleHolder() { return *m_dataModule; }

    // Frees the data module, then the context, clearing their cells.
    void Libera();

private:
    std::unique_ptr<TTabXForm *> m_tabX;
    std::unique_ptr<TDataModuleKorvaF *> m_dataModule;
};

// How the call finds its archive.
struct OpzioniAvvio
{
    // The user parameter that holds the archive path.
    QString ParametroArchivio = QStringLiteral("Archivio");
    // An archive given by its path instead (the user parameter not read).
    std::optional<QString> PercorsoArchivio;
    // A user parameter registered as the call value "BinDir" (the program
    // paths windows: "Directory bin" or "Directorybin"); empty for none.
    QString ParametroBinDir;
    // The call writes many rows into the archive in one go (a paste): its
    // connection gets the larger page cache of bulk writes.
    bool ScrittureMassive = false;
};

// The first steps of every call of the host: a new context for the user
// (SetUserPerNum), the archive path registered as the call value
// "Archivio", the archive connected in IBDatabase1 (an archive that cannot
// be opened is told by the context and leaves IBDatabase1 closed), and the
// data module over the context. What raises on the way leaves nothing
// behind.
std::unique_ptr<CelleChiamata> AvviaChiamata(int UserNum, const OpzioniAvvio &Opzioni = {});

} // namespace korvaf
