// The functions the host calls (include/KorvaF.h). Each one forces the
// formats, hands over to its routine (ApritoriFinestre) and never lets an
// error out.
#include "KorvaF.h"

#include "context/exports/ApritoriFinestre.h"
#include "context/exports/BufferHost.h"
#include "context/exports/EsecuzioneExport.h"
#include "context/exports/TestoRestituito.h"
#include "platform/text/Win1252.h"

using korvaf::apritoriFinestre;
using korvaf::EseguiExport;

namespace {

// A null text from the host becomes an empty string, so the routines never see a null pointer.
// Call it inside the body given to EseguiExport, so that an error while converting is caught too.
QString testoHost(const char *Testo)
{
    return Testo ? korvaf::fromWin1252(QByteArrayView(Testo)) : QString();
}

// Parameter name used by IncollaE and CopiaE, whose callers cannot pass one of their own.
const QString archivio = QStringLiteral("Archivio");

} // namespace

extern "C" {

// The result is 0 both when the window was opened and when an error was shown, so the host cannot
// tell the two apart from it.
int32_t ShowPercorsiProgrammiArcFormX(int32_t UserNum, int32_t IdFinestra)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriPercorsiProgrammiArcForm(UserNum, IdFinestra);
        return 0;
    });
}

int32_t ShowPercorsiProgrammiFormX(int32_t UserNum, int32_t IdFinestra)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriPercorsiProgrammiForm(UserNum, IdFinestra);
        return 0;
    });
}

// Gives 1 only when the routine reports a paste; a refusal and an error both come back as 0.
int32_t IncollaE2(int32_t UserNum, const char *Xml, const char *NomeParametroArchivio)
{
    return EseguiExport(0, [&] {
        return apritoriFinestre().IncollaRecord(UserNum, testoHost(Xml),
                                                testoHost(NomeParametroArchivio));
    });
}

int32_t CopiaE2(int32_t UserNum, char *Buffer, const char *NomeParametroArchivio)
{
    return EseguiExport(0, [&] {
        // The request must still be in the buffer here, because its length sets the room for the
        // answer. A host that wants a long answer has to pass a text at least as long.
        korvaf::BufferHost buffer(Buffer);
        return apritoriFinestre().CopiaRecord(UserNum, buffer, testoHost(NomeParametroArchivio));
    });
}

int32_t ShowKorvaFormX(int32_t UserNum, int32_t IdFinestra)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriKorvaForm(UserNum, IdFinestra);
        return 0;
    });
}

// There is no user number here: the archive is given by its path instead, and the routine works
// for user 1.
int32_t ShowDEZFormStatic(const char *PercorsoArchivio, int32_t IdFinestra, const char *Xml)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriDEZFormStatico(testoHost(PercorsoArchivio), IdFinestra,
                                              testoHost(Xml));
        return 0;
    });
}

int32_t ShowSalvaPDFFormX(int32_t UserNum, int32_t IdFinestra)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriSalvaPDFForm(UserNum, IdFinestra);
        return 0;
    });
}

int32_t ShowPercorsiBaseFormX(int32_t UserNum, int32_t IdFinestra)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriPercorsiBaseForm(UserNum, IdFinestra);
        return 0;
    });
}

int32_t ShowDEZRicercheFormY(int32_t UserNum, int32_t IdFinestra, const char *Xml,
                             KorvaFTesto *Risultato)
{
    // The host's variable is overwritten in every case, with an empty text
    // when the search yields nothing or fails.
    QString trovato;
    const int32_t esito = EseguiExport(0, [&] {
        // Assigned only if the routine returns, so after an error trovato is still empty.
        trovato = apritoriFinestre().ApriDEZRicercheForm(UserNum, IdFinestra, testoHost(Xml));
        return 0;
    });
    // Kept outside the guarded body so that it also runs after a failed search. A null Risultato
    // is skipped inside.
    korvaf::ScriviTestoRestituito(Risultato, trovato);
    return esito;
}

int32_t ShowDEZFormY(int32_t UserNum, int32_t IdFinestra, const char *Xml)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriDEZForm(UserNum, IdFinestra, testoHost(Xml));
        return 0;
    });
}

int32_t IncollaOrdCSuFtE(int32_t UserNum, const char *Xml)
{
    return EseguiExport(0, [&] {
        return apritoriFinestre().IncollaDocumentoDaOrdiniClienti(UserNum, testoHost(Xml));
    });
}

int32_t IncollaFtE(int32_t UserNum, const char *Xml)
{
    return EseguiExport(0, [&] {
        return apritoriFinestre().IncollaDocumentoDaFatture(UserNum, testoHost(Xml));
    });
}

// Same routine as IncollaE2, with the parameter name fixed to archivio.
int32_t IncollaE(int32_t UserNum, const char *Xml)
{
    return EseguiExport(0, [&] {
        return apritoriFinestre().IncollaRecord(UserNum, testoHost(Xml), archivio);
    });
}

// Same routine as CopiaE2 with the fixed parameter name; the result is the length written, 0 on
// failure.
int32_t CopiaE(int32_t UserNum, char *Buffer)
{
    return EseguiExport(0, [&] {
        korvaf::BufferHost buffer(Buffer);
        return apritoriFinestre().CopiaRecord(UserNum, buffer, archivio);
    });
}

int32_t ShowOpzChEstFormX(int32_t UserNum, int32_t IdFinestra)
{
    return EseguiExport(0, [&] {
        apritoriFinestre().ApriOpzChEstForm(UserNum, IdFinestra);
        return 0;
    });
}

} // extern "C"
