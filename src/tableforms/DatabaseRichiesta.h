#pragma once

namespace korvaf {

class RichiestaDEZ;
class TTabXForm;

// Whether the database the request's window works on (the price list for
// IBDatabase "2", else the archive) is open. When it is not, the user has
// been told why once (by the connection, or here when the price list's
// folder is not set) and no window should follow.
bool DatabaseRichiestaAperto(TTabXForm &TabX, const RichiestaDEZ &Richiesta);

} // namespace korvaf
