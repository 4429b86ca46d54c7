/*
 * Keeps the table that turns a chunk name into an object of the class for it. The table is a
 * function-local static that registers the built-in classes when first used. CreateChunk looks a
 * name up, calls the stored factory and falls back to a plain TChunk. Names are not stored but
 * worked out from the class name at each lookup.
 */
#include "png/ChunkRegistry.h"

#include "png/ChunkIDAT.h"
#include "png/ChunkIEND.h"
#include "png/ChunkIHDR.h"
#include "png/ChunkPLTE.h"
#include "png/ChunkgAMA.h"
#include "png/ChunkpHYs.h"
#include "png/ChunktEXt.h"
#include "png/ChunktIME.h"
#include "png/ChunktRNS.h"
#include "png/ChunkzTXt.h"

#include <cstring>

namespace korvaf::png {

namespace {

// The lambda captures nothing, so it converts to the plain function pointer in TChunkClass.
template <class T>
TChunkClass ClassOf()
{
    return {T::StaticClassName, [](TPngOwner &owner) -> std::unique_ptr<TChunk> {
                return std::make_unique<T>(owner);
            }};
}

// Owns the list and its cells; lives from the first use (at the latest when
// the library loads, through the registrar below) until unload.
class TChunkClassRegistry
{
public:
    TChunkClassRegistry()
    {
        Register(ClassOf<TChunkIEND>());
        Register(ClassOf<TChunkIHDR>());
        Register(ClassOf<TChunkIDAT>());
        Register(ClassOf<TChunkPLTE>());
        Register(ClassOf<TChunkgAMA>());
        Register(ClassOf<TChunktRNS>());
        Register(ClassOf<TChunkpHYs>());
        Register(ClassOf<TChunktIME>());
        Register(ClassOf<TChunktEXt>());
        Register(ClassOf<TChunkzTXt>());
    }

    ~TChunkClassRegistry()
    {
        if (!m_list)
            return;
        // The list hands out untyped pointers, so each cell is deleted through its real type,
        // before the list goes.
        for (int i = 0; i < m_list->Count(); ++i)
            delete static_cast<TChunkClass *>(m_list->Item(i));
        delete m_list;
    }

    TChunkClassRegistry(const TChunkClassRegistry &) = delete;
    TChunkClassRegistry &operator=(const TChunkClassRegistry &) = delete;

    // Copies the struct but only the pointer to the class name, so that text must outlive the
    // registry.
    void Register(const TChunkClass &chunkClass)
    {
        if (!m_list)
            m_list = new TPNGPointerList;
        m_list->Add(new TChunkClass(chunkClass));
    }

    const TPNGPointerList &List()
    {
        if (!m_list)
            m_list = new TPNGPointerList;
        return *m_list;
    }

private:
    TPNGPointerList *m_list = nullptr;
};

// Built on the first call, so registering from another unit's static initialiser works whatever
// the order.
TChunkClassRegistry &Registry()
{
    static TChunkClassRegistry registry;
    return registry;
}

// Fills the registry when the library is loaded. Any use of the registry
// pulls this unit, and with it the registrar, into a program.
struct TChunkRegistrar
{
    TChunkRegistrar() { Registry(); }
} registrar;

} // namespace

// "TChunkIDAT" has 6 + 4 characters and gives IDAT; any other length gives 0.
TChunkName TChunkClass::Name() const
{
    const std::size_t length = std::strlen(ClassName);
    if (length != 10)
        return 0;
    return ChunkNameFromBytes(reinterpret_cast<const std::uint8_t *>(ClassName + 6));
}

const TPNGPointerList &RegisteredChunkClasses()
{
    return Registry().List();
}

void RegisterChunk(const TChunkClass &chunkClass)
{
    Registry().Register(chunkClass);
}

// The first match wins: a class registered later under a taken name is not found.
const TChunkClass *FindChunkClass(TChunkName name)
{
    const TPNGPointerList &list = RegisteredChunkClasses();
    for (int i = 0; i < list.Count(); ++i) {
        const auto *chunkClass = static_cast<const TChunkClass *>(list.Item(i));
        if (chunkClass->Name() == name)
            return chunkClass;
    }
    return nullptr;
}

std::unique_ptr<TChunk> CreateChunk(TPngOwner &owner, TChunkName name)
{
    std::unique_ptr<TChunk> chunk;
    if (const TChunkClass *chunkClass = FindChunkClass(name))
        chunk = chunkClass->Create(owner);
    else
        chunk = std::make_unique<TChunk>(owner);
    // The constructor of a plain TChunk is not told the name, so it is set here.
    chunk->SetName(name);
    return chunk;
}

} // namespace korvaf::png
