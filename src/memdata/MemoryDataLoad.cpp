// Structure copy, data load and locate.
#include "memdata/MemoryData.h"

#include "memdata/MemoryRecord.h"
#include "platform/dataset/AssignRecord.h"
#include "platform/dataset/Collation.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/LocateScan.h"
#include "platform/text/Win1252.h"

#include <cstring>

namespace korvaf {

namespace {

// Removes the definitions of types the component does not keep, with
// their children; kept definitions have their children treated the same.
void removeUnsupported(TFieldDefs &defs)
{
    for (int i = defs.Count() - 1; i >= 0; --i) {
        TFieldDef *def = defs.Items(i);
        if (!TMemoryData::IsSupportedType(def->DataType()))
            defs.Delete(i);
        else if (def->HasChildDefs())
            removeUnsupported(def->ChildDefs());
    }
}

} // namespace

void TMemoryData::CopyStructure(TDataSet *source)
{
    CheckInactive();
    for (int i = FieldCount() - 1; i >= 0; --i)
        delete Fields()[i];
    if (!source)
        return;
    source->FieldDefs().Update();
    FieldDefs().Assign(source->FieldDefs());
    removeUnsupported(FieldDefs());
    CreateFields();
    // They are this dataset's fields from now on, not made at opening.
    for (TField *field : Fields())
        MarkPersistent(field);
}

int TMemoryData::LoadFromDataSet(TDataSet *source, int recordCount, int mode)
{
    if (!source || source == this)
        return 0;
    int count = 0;
    const bool sourceActive = source->Active();
    source->DisableControls();
    DisableControls();
    try {
        SetFiltered(false);
        source->Open();
        source->CheckBrowseMode();
        source->UpdateCursorPos();
        if (mode == 0) {
            Close();
            CopyStructure(source);
        }
        FreeIndexList();
        if (!Active())
            Open();
        CheckBrowseMode();
        const int limit = recordCount >= 1 ? recordCount : 0;
        if (limit == 0)
            source->First();
        QList<bool> readOnly;
        const QList<TField *> fields = FieldList();
        for (TField *field : fields) {
            readOnly.append(field->ReadOnly());
            field->SetReadOnly(false);
        }
        auto restore = [&] {
            for (int i = 0; i < fields.size(); ++i)
                fields[i]->SetReadOnly(readOnly[i]);
        };
        try {
            while (!source->Eof()) {
                Append();
                AssignRecord(*source, *this, true);
                Post();
                ++count;
                if (limit > 0 && count >= limit)
                    break;
                source->Next();
            }
        } catch (...) {
            if (State() == dsInsert)
                Cancel();
            restore();
            throw;
        }
        restore();
        First();
    } catch (...) {
        EnableControls();
        if (!sourceActive)
            source->Close();
        source->EnableControls();
        throw;
    }
    EnableControls();
    if (!sourceActive)
        source->Close();
    source->EnableControls();
    return count;
}

bool TMemoryData::Locate(const QString &keyFields, const QVariant &keyValues,
                         TLocateOptions options)
{
    DoBeforeScroll();
    bool found = false;
    bool handled = false;
    // The quick scan stands in for the record-by-record one only where
    // nobody could tell them apart: no scroll, calculation or filter
    // handler sees the records go by.
    if (!BeforeScroll && !AfterScroll && !HasCalcFields() && !(Filtered() && OnFilterRecord())) {
        CheckBrowseMode();
        if (Bof() && Eof())
            return false;
        found = FastLocate(keyFieldList(*this, keyFields), keyValues, options, &handled);
    }
    if (!handled)
        found = locateScan(*this, keyFields, keyValues, options);
    if (found) {
        DataEvent(deDataSetChange);
        DoAfterScroll();
    }
    return found;
}

bool TMemoryData::FastLocate(const QList<TField *> &fields, const QVariant &keyValues,
                             TLocateOptions options, bool *handled)
{
    *handled = false;
    if (fields.isEmpty())
        return false;
    struct Key
    {
        const Slot *slot;
        QByteArray text;
    };
    QList<Key> keys;
    const QVariantList list = fields.size() > 1 ? keyValues.toList() : QVariantList();
    for (int i = 0; i < fields.size(); ++i) {
        const Slot *slot = SlotOf(fields[i]);
        if (!slot || fields[i]->DataType() != ftString || fields[i]->FieldKind() != fkData)
            return false;
        QVariant key = fields.size() > 1 ? (i < list.size() ? list[i] : QVariant()) : keyValues;
        if (fields.size() == 1 && key.typeId() == QMetaType::QVariantList
            && key.toList().size() == 1)
            key = key.toList().first();
        keys.append({slot, toWin1252(key.toString())});
    }
    *handled = true;
    const bool partial = options.testFlag(loPartialKey);
    const bool ignoreCase = options.testFlag(loCaseInsensitive);
    auto matches = [&](const char *data) {
        for (const Key &key : keys) {
            const char *flag = data + key.slot->offset;
            const char *text = flag + 1;
            const qsizetype keyLength = key.text.size();
            // Most records differ in their first letter.
            if (!ignoreCase && keyLength > 0 && flag[0] && text[0] != key.text.at(0))
                return false;
            // A null slot reads as an empty text.
            qsizetype length = 0;
            if (flag[0])
                length = qsizetype(::strnlen(text, size_t(key.slot->length)));
            if (partial && length > keyLength)
                length = keyLength;
            if (length != keyLength)
                return false;
            if (ignoreCase) {
                if (!collation::sameIgnoringCase(QByteArrayView(text, length), key.text))
                    return false;
            } else if (std::memcmp(text, key.text.constData(), size_t(length)) != 0) {
                return false;
            }
        }
        return true;
    };
    // The current record first: a match there does not move.
    if (!IsEmpty() && GetBookmarkFlag(ActiveBuffer()) == bfCurrent && matches(ActiveBuffer()))
        return true;
    const int count = int(m_records.size());
    constexpr int kAhead = 32;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(m_records[size_t(i + kAhead)]->Data());
        if (matches(m_records[size_t(i)]->Data())) {
            // The first record is where the record scan starts: it is
            // left there as First leaves it, Bof set.
            if (i == 0) {
                First();
                return true;
            }
            m_recordPos = i;
            ResyncAt(i);
            DataEvent(deDataSetChange);
            return true;
        }
    }
    // The record-by-record scan comes back to the current record through
    // its bookmark, which centres it among the rows a grid shows.
    if (!IsEmpty() && GetBookmarkFlag(ActiveBuffer()) == bfCurrent) {
        UpdateCursorPos();
        Resync(TResyncMode(rmExact) | rmCenter);
    } else {
        DataEvent(deDataSetChange);
    }
    return false;
}

} // namespace korvaf
