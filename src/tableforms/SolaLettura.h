#pragma once

class QLineEdit;
class QPlainTextEdit;

namespace korvaf {

// A box that only shows a value: read-only, in the background colour the
// windows give such boxes (the system's clBackground), and, for a line,
// scrolled to the start of its text whenever the text changes, so that a
// long value shows its beginning.
void PreparaSolaLettura(QLineEdit &Casella);
void PreparaSolaLettura(QPlainTextEdit &Casella);

} // namespace korvaf
