#pragma once

#include <QString>

namespace korvaf {

// The checks of a base path as typed, in their order: empty, not an
// existing folder, a character a path of the archive may not hold (tested
// in the order * ? " < > | '), a separator at the end ("\" or "/": the
// folders of the archive are written without it). The message of the first
// that fails, empty when the path passes them all.
QString ControlloPercorsoBase(const QString &Percorso);

} // namespace korvaf
