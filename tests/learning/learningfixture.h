/*
 * Builds SQLite question banks for the learning tests through Qt SQL. writeBank creates tab_team
 * and tab_question, then fills them from chapter and Row values, throwing std::runtime_error on
 * any failure. writeSmallBank fixes one small two-chapter bank that uses the same question id in
 * both chapters, so tests can tell questions apart by chapter.
 */
#pragma once

#include "testbank.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QUuid>

#include <stdexcept>

namespace learningtest {

// One tab_question row; explain and law are written only when the bank has explanation columns.
struct Row
{
    QString teamId;
    int id = 0;
    QString content;
    // Stored as question_type 1 when true and 0 when false.
    bool yesNo = true;
    QString answer;
    QString explain;
    QString law;
};

/// An SQLite bank with the shipped bank's tables; `withExplanations` false leaves out the
/// question_explain and question_law columns, as in banks made elsewhere.
inline void writeBank(const QString& path, const QList<testsupport::TestChapter>& chapters,
                      const QList<Row>& rows, bool withExplanations = true)
{
    // The tables are created with a plain create table, which would fail on a file left by an
    // earlier call.
    QFile::remove(path);
    // A unique connection name keeps this connection apart from any other open connection,
    // including one from an earlier call.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot open");
        QSqlQuery q(db);
        // Turns any failed statement into an exception carrying the driver's error text.
        auto exec = [&](const QString& sql) {
            if (!q.exec(sql))
                throw std::runtime_error(q.lastError().text().toStdString());
        };
        exec(QStringLiteral("create table tab_team (team_id text not null, team_name text not null)"));
        exec(QStringLiteral(
                 "create table tab_question (question_id integer not null, question_content text not "
                 "null, question_type integer not null, question_answer text not null, question_image "
                 "text not null, team_id text not null") +
             (withExplanations ? QStringLiteral(", question_explain text, question_law text)")
                               : QStringLiteral(")")));
        // All inserts go into one transaction, committed together after the last row.
        db.transaction();
        for (const auto& c : chapters) {
            q.prepare(QStringLiteral("insert into tab_team values (?, ?)"));
            q.addBindValue(c.teamId);
            q.addBindValue(c.teamName);
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        }
        for (const Row& r : rows) {
            // The placeholder count must match the column count: eight with explanations and six
            // without, bound in column order.
            q.prepare(withExplanations
                          ? QStringLiteral("insert into tab_question values (?, ?, ?, ?, ?, ?, ?, ?)")
                          : QStringLiteral("insert into tab_question values (?, ?, ?, ?, ?, ?)"));
            q.addBindValue(r.id);
            q.addBindValue(r.content);
            q.addBindValue(r.yesNo ? 1 : 0);
            q.addBindValue(r.answer);
            // Every question gets the same no-picture RTF, since Row has no image field.
            q.addBindValue(testsupport::noPictureRtf());
            q.addBindValue(r.teamId);
            if (withExplanations) {
                q.addBindValue(r.explain);
                q.addBindValue(r.law);
            }
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
        }
        db.commit();
    }
    // Runs only after the block has closed, so the database and query objects are gone and the
    // connection is no longer in use.
    QSqlDatabase::removeDatabase(name);
}

/// Two chapters: "1" 绪论 with 11 (R, explained), 12 (choice "2", explained), 13 (W, no explanation);
/// "2" 第一章 with 11 (W, explained; the same id as in 绪论) and 21 (choice "3").
inline void writeSmallBank(const QString& path, bool withExplanations = true,
                           const QString& firstName = QStringLiteral("绪论"))
{
    // firstName lets a test rename chapter "1". Questions 13 and 21 carry empty explanation and
    // law values.
    writeBank(path, {{QStringLiteral("1"), firstName}, {QStringLiteral("2"), QStringLiteral("第一章")}},
              {{QStringLiteral("1"), 11, QStringLiteral("题一"), true, QStringLiteral("R"),
                QStringLiteral("解析一\r\n第二行"), QStringLiteral("法规一")},
               {QStringLiteral("1"),
                12,
                QStringLiteral("题二"),
                false,
                QStringLiteral("2"),
                QStringLiteral("解析二"),
                {}},
               {QStringLiteral("1"), 13, QStringLiteral("题三"), true, QStringLiteral("W"), {}, {}},
               {QStringLiteral("2"), 11, QStringLiteral("乙一"), true, QStringLiteral("W"),
                QStringLiteral("乙解析"), QStringLiteral("乙法规")},
               {QStringLiteral("2"), 21, QStringLiteral("乙二"), false, QStringLiteral("3"), {}, {}}},
              withExplanations);
}

} // namespace learningtest
