#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace jet3 {

/// Column types of a Jet 3 table that the writer knows.
enum class Type
{
    Boolean = 0x01, ///< Yes/No, held in the row's null mask
    Byte = 0x02,
    Integer = 0x03, ///< 16-bit
    Long = 0x04,    ///< 32-bit
    Double = 0x07,
    Text = 0x0a, ///< up to 255 characters
    Ole = 0x0b,  ///< long binary; the writer stores only nulls here
    Memo = 0x0c,
};

struct Column
{
    QString name;
    Type type = Type::Text;
    int textLength = 255; ///< for Text columns
};

/// A table with its rows; a value is a null QVariant, a bool, a whole number, a double or a string.
struct Table
{
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

struct Options
{
    int headerCodePage = 936;       ///< the code page that the database header names
    QByteArray textCharset = "GBK"; ///< how the texts are stored
    int inlineMemoMax = 300;        ///< longer memos go to long-value pages
};

/// A Jet 3 (Access 97) database holding `tables`, rows stored in the order given. Memos up to
/// inlineMemoMax bytes sit in the row; longer ones on one long-value page when they fit in one,
/// else chained over several. Throws std::runtime_error when the tables do not fit the writer's
/// simple layout (at most 984 data pages per table, rows under one page).
QByteArray write(const QList<Table>& tables, const Options& options = {});

/// write() into a file.
void writeFile(const QString& path, const QList<Table>& tables, const Options& options = {});

/// The two tables of an original question bank, with the columns the program reads and the
/// explanation and legal-basis memos.
Table teamTable();
Table questionTable(Type questionType = Type::Boolean);

} // namespace jet3
