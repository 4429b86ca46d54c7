#pragma once

#include "png/ChunkName.h"
#include "png/PNGPointerList.h"

#include <memory>

namespace korvaf::png {

class TChunk;
class TPngOwner;

// A registered chunk class: its name and how to make one.
struct TChunkClass
{
    const char *ClassName;
    std::unique_ptr<TChunk> (*Create)(TPngOwner &owner);

    // The chunk name the class stands for: its class name minus "TChunk".
    TChunkName Name() const;
};

// The registered chunk classes, each in a heap cell of its own. The list is
// filled when the library loads, with TChunkIEND, TChunkIHDR, TChunkIDAT,
// TChunkPLTE, TChunkgAMA, TChunktRNS, TChunkpHYs, TChunktIME, TChunktEXt and
// TChunkzTXt in this order, and freed when it unloads.
const TPNGPointerList &RegisteredChunkClasses();

// Adds a class at the end of the list (created on the first registration).
void RegisterChunk(const TChunkClass &chunkClass);

// The registered class of a chunk name, or null.
const TChunkClass *FindChunkClass(TChunkName name);

// A chunk of the registered class for the name, or a plain TChunk that
// keeps the data of a chunk type without a class of its own.
std::unique_ptr<TChunk> CreateChunk(TPngOwner &owner, TChunkName name);

} // namespace korvaf::png
