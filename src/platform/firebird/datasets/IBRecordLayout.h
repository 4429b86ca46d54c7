#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/firebird/SqlColumn.h"

#include <QByteArray>
#include <QVariant>

#include <vector>

namespace korvaf::ibrecord {

// A fetched row, as the datasets of this layer keep it and as their record
// buffers begin: one status byte, then one slot per value. A slot is a
// flag byte (0 for NULL) followed by the value in the framework's native
// buffer format (FieldBuffers.h). A blob slot holds the blob's 8-byte id
// and the 1-based index of its content in the dataset's BlobCache (0 while
// not loaded); a hidden slot (RDB$DB_KEY) holds the column's raw bytes.
inline constexpr int kStatusSize = 1;
inline constexpr int kBlobIdSize = 8;
inline constexpr int kBlobSlotSize = kBlobIdSize + 4;

enum RowStatus : char { RowLive = 0, RowDeleted = 1 };

struct Slot
{
    TFieldType type = ftUnknown;
    int size = 0;       // the field's Size
    int offset = 0;     // of the flag byte in the row
    int dataSize = 0;   // bytes of the value after the flag
    bool hidden = false;
    // The column the slot was made from: how a blob's text is decoded.
    int charset = 0;
    bool textBlob = false;
};

class RecordLayout
{
public:
    void clear();
    // Appends a slot; returns its index.
    int addSlot(TFieldType type, int size, const SqlColumn &column);
    int addHiddenSlot(int bytes);
    int count() const { return int(m_slots.size()); }
    const Slot &slot(int index) const { return m_slots[size_t(index)]; }
    int rowSize() const { return m_rowSize; }

private:
    std::vector<Slot> m_slots;
    int m_rowSize = kStatusSize;
};

// Blob contents loaded or written while the dataset is open. A memo's
// content is kept as Windows-1252 bytes, as the memo field reads it.
class BlobCache
{
public:
    // The 1-based index of the stored content.
    quint32 add(const QByteArray &bytes);
    const QByteArray &at(quint32 index) const { return m_items[size_t(index - 1)]; }
    void clear() { m_items.clear(); }

private:
    std::vector<QByteArray> m_items;
};

inline bool slotIsNull(const Slot &slot, const char *row) { return row[slot.offset] == 0; }
inline char *slotData(const Slot &slot, char *row) { return row + slot.offset + 1; }
inline const char *slotData(const Slot &slot, const char *row) { return row + slot.offset + 1; }
quint32 blobIndex(const Slot &slot, const char *row);
void setBlobIndex(const Slot &slot, char *row, quint32 index);
bool sameSlotValue(const Slot &slot, const char *a, const char *b);

// Writes the value of a result column into the slot: the column's type
// converts to the slot's, exactly for text, integers and scaled numbers.
// Every byte of the slot is written.
// A blob column leaves its id, loaded later; a value of another kind that
// lands in a blob slot is stored in the cache at once.
void copyColumn(const SqlColumn &column, const unsigned char *sqlRow, TextEncoding encoding,
                const Slot &slot, char *row, BlobCache &cache);

// How the value of a result column goes into its slot, chosen once for an
// open by the two types: most kinds are a load and a store, and the text of
// the connection's code page a copy; the rest goes through copyColumn.
struct ColumnCopy
{
    enum Kind : quint8 {
        General,   // copyColumn
        Text,      // CHAR/VARCHAR in the slot's code page (or ASCII)
        Integer,   // an integer of any width into one of any width
        Scaled,    // a scaled integer into a BCD slot, as its exact text
        Double,    // DOUBLE PRECISION into a float slot
        Date,      // DATE into a date slot
        Timestamp, // TIMESTAMP into a date-time slot
        Time,      // TIME into a time slot
        Blob,      // a blob id, its content read when asked for
    };
    Kind kind = General;
    bool sameCodePage = false; // Text: no conversion whatever the bytes
    bool varying = false;      // Text: VARCHAR
    quint8 from = 0;           // Integer, Scaled: bytes of the column's integer
    quint8 to = 0;             // Integer: bytes of the slot's
    qint8 scale = 0;           // Scaled
    int column = 0;            // index in the result
    int valueOffset = 0;       // of the value in the result's row
    int nullOffset = 0;
    int length = 0;            // Text: bytes of the column
    int slot = 0;              // index of the slot in the layout
};

ColumnCopy planColumnCopy(const SqlColumn &column, int columnIndex, TextEncoding encoding,
                          const Slot &slot, int slotIndex);

// Writes the column's value into the row by the plan (every byte of the
// slot, so that a row is defined however its block was got).
void copyPlanned(const ColumnCopy &plan, const SqlColumn &column, const unsigned char *sqlRow,
                 TextEncoding encoding, const Slot &slot, char *row, BlobCache &cache);

// The value of a non-blob slot as a statement parameter takes it: texts as
// QString, exact decimals as their text with '.', dates and times as
// QDate, QTime, QDateTime; NULL as an invalid QVariant.
QVariant parameterValue(const Slot &slot, const char *row);

// A text as the server sent it (in the column's character set or the
// connection's) into Windows-1252 bytes.
QByteArray textToWin1252(const char *data, int size, int charset, TextEncoding encoding);

} // namespace korvaf::ibrecord
