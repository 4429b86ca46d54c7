// libKorvaF.so is the union of the static modules linked whole; this unit
// only gives the shared library a translation unit of its own.
