/*
 * Keeps the save button's mark and picture path as Qt dynamic properties of the button, so they
 * live and die with it. SegnaPulsante writes mark, path and icon together, and the getters read
 * the properties back.
 */
#include "context/callcontext/PulsanteSalvataggio.h"

#include <QAbstractButton>
#include <QIcon>

namespace korvaf {

namespace {

constexpr char kTag[] = "korvafTag";
constexpr char kImmagine[] = "korvafImmagine";

} // namespace

int TagPulsante(const QAbstractButton &Pulsante)
{
    // An unset property is an invalid QVariant, which toInt turns into 0, the saved state.
    return Pulsante.property(kTag).toInt();
}

bool PulsanteModificato(const QAbstractButton &Pulsante)
{
    return TagPulsante(Pulsante) != 0;
}

void SegnaPulsante(QAbstractButton &Pulsante, int Tag, const QString &Immagine)
{
    Pulsante.setProperty(kTag, Tag);
    Pulsante.setProperty(kImmagine, Immagine);
    Pulsante.setIcon(QIcon(Immagine));
}

QString ImmaginePulsante(const QAbstractButton &Pulsante)
{
    return Pulsante.property(kImmagine).toString();
}

} // namespace korvaf
