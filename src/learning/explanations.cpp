#include "learning/explanations.h"

#include <QFile>

#include <sqlite3.h>

namespace drivoq::learning {

namespace {

bool isSqliteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString columnText(sqlite3_stmt* stmt, int column)
{
    if (column < 0 || sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return {};
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt, column));
}

} // namespace

QHash<qint16, Explanation> chapterExplanations(const QString& bankPath, const QString& teamId)
{
    QHash<qint16, Explanation> result;
    if (!isSqliteFile(bankPath))
        return result;

    sqlite3* db = nullptr;
    const QByteArray file = bankPath.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }

    bool hasExplain = false;
    bool hasLaw = false;
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "pragma table_info(tab_question)", -1, &info, nullptr) == SQLITE_OK) {
        while (sqlite3_step(info) == SQLITE_ROW) {
            const QString name = columnText(info, 1).toLower();
            hasExplain = hasExplain || name == QLatin1String("question_explain");
            hasLaw = hasLaw || name == QLatin1String("question_law");
        }
    }
    sqlite3_finalize(info);

    if (hasExplain || hasLaw) {
        const QByteArray sql = QByteArrayLiteral("select question_id, ") +
                               (hasExplain ? "question_explain" : "''") + ", " +
                               (hasLaw ? "question_law" : "''") + " from tab_question where team_id = ?";
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr) == SQLITE_OK) {
            const QByteArray team = teamId.toUtf8();
            sqlite3_bind_text(rows, 1, team.constData(), int(team.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(rows) == SQLITE_ROW) {
                const Explanation explanation{columnText(rows, 1), columnText(rows, 2)};
                if (!explanation.isEmpty())
                    result.insert(qint16(sqlite3_column_int(rows, 0)), explanation);
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return result;
}

QString explanationText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown.trimmed();
}

} // namespace drivoq::learning
