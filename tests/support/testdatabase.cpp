/*
 * Sends every folder and settings path of the process to one temporary folder, and gives each test
 * a private copy of a built database file. VELLORAN_TEST_MAIN calls isolate before the application
 * object exists. isolate sets the file-scope `durable` flag, which builtDatabase reads when
 * choosing the built folder a TestDatabase copies from. Names handed out by open() are recorded
 * and released when the TestDatabase goes. scalar makes, uses and removes a connection of its own
 * on each call.
 */
#include "testdatabase.h"

#include "platform/datafolder.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
// The test's own connections read the text as the program's does.
const char *const Utf8Connection = "ISC_DPB_LC_CTYPE=UTF8";

// A function-local static: the folder is made on the first call and removed only at process exit,
// and every call returns that same folder.
QTemporaryDir *environmentRoot()
{
    static QTemporaryDir dir;
    return &dir;
}

// Written by isolate and read by builtDatabase, so a copy made before isolate runs comes from the
// quick folder.
bool durable = false;
}

void TestEnvironment::isolate(bool durableCopies)
{
    durable = durableCopies;
    const QString root = environmentRoot()->path();
    const QString docs = root + QStringLiteral("/documents");
    const QString home = root + QStringLiteral("/home");
    const QString config = root + QStringLiteral("/config");
    const QString data = root + QStringLiteral("/data");
    for (const QString &d : {docs, home, config, data})
        QDir().mkpath(d);
    // The variables are set only after the folders exist, so a program reading one finds its
    // folder already made.
    qputenv("VELLORAN_DOCUMENTS", QFile::encodeName(docs));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    // Without one, Qt makes a runtime folder of its own in the temporary folder and leaves it there.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = root + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        // Owner-only rights, as the XDG base directory specification asks of a runtime folder.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }
    // A platform chosen by whoever runs the tests is kept; otherwise the tests need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DataFolder::prepareDatabaseEngine();
}

QString TestEnvironment::root()
{
    return environmentRoot()->path();
}

TestDatabase::TestDatabase(const QString &fileName)
    : m_fileName(fileName)
{
    const QString source = builtDatabase(fileName);
    // Fails when the temporary folder could not be made or the source is missing; QFile::copy also
    // refuses to overwrite a file that already exists.
    m_valid = m_dir.isValid() && QFile::copy(source, path());
    if (m_valid)
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    else
        qWarning() << "could not copy" << source << "to" << path();
}

TestDatabase::~TestDatabase()
{
    // Only names handed out by open() are in the list; scalar removes its own at once.
    for (const QString &name : qAsConst(m_connections))
        releaseConnection(name);
}

QString TestDatabase::path() const
{
    return m_dir.path() + QLatin1Char('/') + m_fileName;
}

QString TestDatabase::builtDatabase(const QString &fileName)
{
    return (durable ? QStringLiteral(VELLORAN_DB_DIR) : QStringLiteral(VELLORAN_QUICK_DB_DIR)) + QLatin1Char('/')
        + fileName;
}

QDate TestDatabase::madeOn()
{
    return scalar(QStringLiteral("select cast(mon$creation_date as date) from mon$database")).toDate();
}

QSqlDatabase TestDatabase::open(const QString &connectionName)
{
    // Adding a name that is already registered replaces that connection, so opening the same name
    // again gives a fresh handle.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(path());
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QLatin1String(Utf8Connection));
    // A failed open is only logged. The handle is still returned and its name still recorded, so
    // the destructor releases it all the same.
    if (!db.open())
        qWarning() << "could not open" << path() << db.lastError().text();
    if (!m_connections.contains(connectionName))
        m_connections << connectionName;
    return db;
}

QVariant TestDatabase::scalar(const QString &sql)
{
    // A new random name on each call, so it never meets the hub's connection or a name a test
    // opened.
    const QString name = QStringLiteral("check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path());
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setConnectOptions(QLatin1String(Utf8Connection));
        if (db.open()) {
            {
                // The query must be gone before the close, or the engine keeps the file attached.
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    result = q.value(0);
                else
                    qWarning() << "check query failed:" << sql << q.lastError().text();
            }
            db.close();
        }
    }
    // Runs after the block has ended and `db` is gone; Qt warns when a connection is removed while
    // a handle to it is still alive.
    QSqlDatabase::removeDatabase(name);
    return result;
}

void releaseConnection(const QString &name)
{
    {
        // `false` looks the connection up without opening it: an unknown name gives an invalid
        // handle, which is not open, and nothing is opened just to be closed.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool exec(const QString &sql)
{
    // Runs on whichever connection is the default at the time of the call, which the hub's is once
    // it has opened.
    QSqlQuery query(QSqlDatabase::database());
    if (!query.exec(sql)) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    return true;
}
