#pragma once

#include <QString>

namespace korvaf {

// The keywords of "Elaborazioni avanzate" and when each is refused.
class ElaborazioniAvanzate
{
public:
    static const QString kCampiVisibili;        // "CampiVisibili"
    static const QString kBloccaQuery;          // "BloccaQuery"
    static const QString kQueryAffiancata;      // "QueryAffiancata"
    static const QString kTogliQueryAffiancata; // "TogliQueryAffiancata"
    static const QString kPassaPrecedente;      // "PassaPrecedente"
    static const QString kPassaSuccessiva;      // "PassaSuccessiva"
    static const QString kEliminaSuccessiva;    // "EliminaSuccessiva"

    static const QString kSoloStorico;          // "Operazione possibile solo in modalità Archivio Storico"
    static const QString kDomandaTogliAffiancata; // "Elimino l'ultima query affiancata?"
    static const QString kDomandaEliminaSuccessiva; // "Elimino la query successiva?"
    static const QString kCaptionUnion;         // "Affiancamento tramite UNION"

    struct Stato
    {
        bool QueryBloccata = false;
        bool ConParti = false;  // side-by-side (UNION) parts
        bool ConCatena = false; // chained queries
        int LivelloQuery = 0;
    };

    // Empty when the keyword may be chosen, else the message that refuses it.
    static QString Rifiuto(const QString &Parola, const Stato &Stato);
};

} // namespace korvaf
