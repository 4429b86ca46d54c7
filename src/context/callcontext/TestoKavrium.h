#pragma once

#include <QList>
#include <QString>

namespace korvaf {

// One parameter row of a user, as it goes into the ini copy.
struct RigaKavrium
{
    QString Intestazione;
    QString Parametro;
    QString Valore;
};

// The ini text of a user's parameter rows, given ordered by heading and
// insertion: "[heading]" whenever the heading changes, then "name=value"
// per row, each line ending with LF. Rows with an empty heading (which
// sort first) give bare "name=value" lines before any section.
QString TestoKavrium(const QList<RigaKavrium> &Righe);

} // namespace korvaf
