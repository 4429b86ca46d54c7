#pragma once

#include "platform/localtables/LocalTableFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <memory>

struct px_doc;
struct px_blob;
struct px_stream;

namespace korvaf {

class ParadoxBlockAppender;
struct FileImage;

// What pxlib's callbacks reach through a document's user data: its last
// message, and the image of the file while rows are appended.
struct ParadoxDocData
{
    QString lastError;
    FileImage *image = nullptr;
};

// A Paradox table (.DB) through pxlib: a table without primary key, text
// in Windows-1252 (code page 1252 in the header). Memo fields keep their
// first characters in the row and the whole text in the memo file (.MB)
// beside the table.
class ParadoxTableFile : public LocalTableFile
{
public:
    ParadoxTableFile();
    ~ParadoxTableFile() override;

    void checkFieldDefs(const QList<TLocalFieldDef> &fields) const override;
    void create(const QString &path, const QList<TLocalFieldDef> &fields) override;
    void setDurable(bool durable) override { m_durable = durable; }
    void open(const QString &path) override;
    void close() override;

    QList<TLocalFieldDef> fields() const override { return m_fields; }
    int recordCount() const override;
    TLocalRecord read(int recNo) override;
    void append(const TLocalRecord &values) override;
    void update(int recNo, const TLocalRecord &values) override;
    void empty() override;
    void flush() override { reopenAfterWrites(); }
    // Straight into the blocks when the table was filled in order and has
    // no memo fields; else row by row.
    std::unique_ptr<LocalRowAppender> appender() override;
    QStringList companionExtensions() const override;

private:
    friend class ParadoxBlockAppender;

    // A field as the file stores it, kept to write the same structure again.
    struct RawField
    {
        QByteArray name;
        int type;
        int length;
    };

    px_doc *newDoc();
    void writeStructure(FILE *fp, const QList<RawField> &raw, const QByteArray &tableName, bool sync);
    void loadStructure();
    void reopenAfterWrites();
    // Appends go to an image of the file in memory until closeDoc.
    void startImage();
    // Closes the pxlib document, writing the image to the file; the memo
    // file stays attached when keepBlob (the document is opened again).
    void closeDoc(bool keepBlob = false);
    // Attaches the memo file of a table with memo fields: made afresh when
    // the table is written and the file holds no memo yet (or fresh is
    // asked), otherwise only read.
    void attachBlob(bool fresh);
    void releaseBlob();
    QString blobPath() const;
    QVariant readMemo(const char *data, int len);
    QByteArray encode(const TLocalRecord &values);
    [[noreturn]] void fail(const QString &what);

    // Writes the rows an appender still holds, and ends it: before any
    // other use of the document.
    void settleAppender();

    ParadoxBlockAppender *m_appender = nullptr;
    FILE *m_fp = nullptr;
    px_doc *m_doc = nullptr;
    QString m_path;
    bool m_writable = false;
    bool m_durable = true;
    bool m_written = false; // rows written since pxlib read the block list
    QList<RawField> m_raw;
    QList<TLocalFieldDef> m_fields;
    QList<int> m_offsets;
    int m_recordSize = 0;
    ParadoxDocData m_data;
    std::unique_ptr<FileImage> m_image;
    FILE *m_blobFp = nullptr;
    px_blob *m_blob = nullptr;
    px_stream *m_blobStream = nullptr; // ours, when the memo file is only read
    bool m_blobWritable = false;
};

} // namespace korvaf
