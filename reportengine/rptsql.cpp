/*
 * Runs one SQL statement as a report data source. loadXML reads the connection settings and the
 * statement, setConnection registers them under a connection name of their own, and openQuery
 * opens the database, runs the statement and copies every row into rows as text. getFieldValue and
 * getFieldImage read the live query instead, seeking to the record on each call, so they give only
 * empty results until openQuery has succeeded.
 */
#include "rptsql.h"
#include "base/debuglog.h"

#include <QAtomicInt>
#include <QDebug>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Every data source registers a connection under a name nobody else uses: taking the default
// name, or a name the program already holds, would replace the program's own database connection.
QString uniqueConnectionName(const QString &wanted)
{
    static QAtomicInt serial;
    const QString base = wanted.isEmpty() ? QStringLiteral("RptSql") : wanted;
    // The shared counter starts at 1: "Main" gives "Main#rpt1", the next source "Main#rpt2", and
    // an unnamed one "RptSql#rpt3".
    return QStringLiteral("%1#rpt%2").arg(base).arg(serial.fetchAndAddRelaxed(1) + 1);
}

} // namespace

RptSql::RptSql(QObject *parent)
    : RptDsAbstract(parent)
{
}

RptSql::~RptSql()
{
    releaseConnection();
}

void RptSql::releaseConnection()
{
    // The query and m_db let go of the connection before removeDatabase, which expects no query or
    // database handle on it to be alive.
    delete m_query;
    m_query = nullptr;
    if (m_connectionName.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

void RptSql::setConnection(RptSqlConnection connection)
{
    // A connection held before is closed and removed first, so calling this again leaves no stale
    // connection registered.
    releaseConnection();
    m_connection = connection;
    m_connectionName = uniqueConnectionName(connection.dbConnectionName);
    m_db = QSqlDatabase::addDatabase(connection.dbType, m_connectionName);
    m_db.setDatabaseName(connection.dbName);
    m_db.setHostName(connection.dbHost);
    m_db.setUserName(connection.dbUser);
    m_db.setPassword(connection.dbPassword);
    // A port of 0, which is also what a missing or non-numeric dbPort attribute reads as, keeps
    // the driver's default.
    if (connection.dbPort != 0)
        m_db.setPort(connection.dbPort);
    setObjectName(connection.dsName);
    m_name = connection.dsName;
}

void RptSql::loadXML(QDomElement element)
{
    RptSqlConnection c;
    c.dsName = element.attribute(QStringLiteral("name"));
    c.dbType = element.attribute(QStringLiteral("dbType"));
    c.dbName = element.attribute(QStringLiteral("dbName"));
    c.dbHost = element.attribute(QStringLiteral("dbHost"));
    c.dbUser = element.attribute(QStringLiteral("dbUser"));
    c.dbPassword = element.attribute(QStringLiteral("dbPassword"));
    c.dbCoding = element.attribute(QStringLiteral("dbCoding"));
    c.charsetCoding = element.attribute(QStringLiteral("charsetCoding"));
    c.dbConnectionName = element.attribute(QStringLiteral("dbConnectionName"));
    c.dbPort = element.attribute(QStringLiteral("dbPort")).toInt();
    c.sqlQuery = element.text().trimmed();
    m_name = c.dsName;
    setConnection(c);
}

bool RptSql::openQuery()
{
    // Results of an earlier run are dropped first, so any failure below leaves no rows, field
    // names or count.
    delete m_query;
    m_query = nullptr;
    m_recordCount = 0;
    rows.clear();
    fieldNames.clear();
    if (m_connectionName.isEmpty())
        return false;

    const bool opened = m_db.open();
    if (!opened)
        qCDebug(velloranLog) << "Failed open DB" << m_db.lastError().text();
    else
        qCDebug(velloranLog) << "open DB";

    m_query = new QSqlQuery(m_db);
    if (!m_connection.dbCoding.isEmpty() && m_db.driverName().contains(QLatin1String("MYSQL"))) {
        QString coding = m_connection.dbCoding;
        // Single quotes in the coding are doubled so that it stays inside the quoted literal: utf8
        // gives set names 'utf8'.
        m_query->exec(QStringLiteral("set names '%1'").arg(coding.replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    // The text codec named by charsetCoding is left alone: the drivers hand over Unicode text,
    // and the codec is the whole program's, not the report's.

    // Without a database there is no result, whatever the driver makes of the statement.
    if (!m_query->exec(m_connection.sqlQuery) || !opened) {
        qCDebug(velloranLog) << m_query->lastError().text();
        return false;
    }
    // A query left inactive returns true with no rows and no field names.
    if (!m_query->isActive())
        return true;

    // The record count is the last row's index plus one: a last row at index 41 means 42 records,
    // and an empty result leaves it at 0.
    if (m_query->last())
        m_recordCount = m_query->at() + 1;
    const QSqlRecord record = m_query->record();
    for (int i = 0; i < record.count(); ++i)
        fieldNames.append(record.fieldName(i));
    if (m_recordCount > 0 && m_query->seek(0)) {
        do {
            QStringList row;
            for (int i = 0; i < record.count(); ++i)
                row.append(m_query->value(i).toString());
            rows.append(row);
        } while (m_query->next());
        // The query goes back to its first record after the copy.
        m_query->seek(0);
    }
    return true;
}

QString RptSql::getFieldValue(QString fieldName, int recNo)
{
    if (!m_query || !m_query->isActive()) {
        qCDebug(velloranLog) << "Query is not active";
        return QString();
    }
    if (fieldName == QLatin1String("fieldName"))
        return QStringLiteral("as");
    // A record out of range, including a negative one, gives an empty string, and so does an
    // unknown field name.
    if (recNo >= 0 && recNo < m_recordCount) {
        m_query->seek(recNo);
        const int column = m_query->record().indexOf(fieldName);
        return column < 0 ? QString() : m_query->value(column).toString();
    }
    qCDebug(velloranLog) << "recNo more than recordCount";
    return QString();
}

QImage RptSql::getFieldImage(QString fieldName, int recNo)
{
    if (!m_query || !m_query->isActive()) {
        qCDebug(velloranLog) << "Query is not active";
        return QImage();
    }
    if (recNo >= 0 && recNo < getRecordCount()) {
        m_query->seek(recNo);
        const int column = m_query->record().indexOf(fieldName);
        if (column < 0)
            return QImage();
        // Bytes that do not decode as an image give a null QImage.
        return QImage::fromData(m_query->value(column).toByteArray());
    }
    qCDebug(velloranLog) << "recNo more than recordCount";
    return QImage();
}
