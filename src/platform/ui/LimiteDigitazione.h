#pragma once

class QLineEdit;

namespace korvaf {

// The most characters the user may type into the box. Unlike the box's own
// maximum length it cuts nothing set by the program: a longer stored value
// shows whole, and may be shortened but not lengthened.
void LimitaDigitazione(QLineEdit &Box, int Lunghezza);

} // namespace korvaf
