#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korvaf::test {

// A temporary folder removed at the end of the test; path() has no
// trailing separator.
class TempDir
{
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace korvaf::test
