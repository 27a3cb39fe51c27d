#include "benchprocess.h"
#include "testdatabase.h"

#include "platform/datafolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This executable started as a program opening an office's file on the engine, as the program does.
const char *const kOpenMode = "--open-on-the-engine";

// How the shared temporary folder stands when the program starts without a runtime folder.
enum LockFolder { Absent, LeftByEarlierStart, OpenToAll, ALink, AnotherUsers, NowhereSafe };

// Another user's folder where the engine would put its files: open to all, with links named like the
// engine's files pointing at a copy of the office's database.
void makeHostile(const QString &folder, const QString &victim)
{
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    for (const char *name : {"fb_init", "fb_lock_1", "fb_event_1"})
        QFile::link(victim, folder + QLatin1Char('/') + QLatin1String(name));
}

// The names in the folder and where each link points.
QStringList contents(const QString &folder)
{
    QStringList found;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                             | QDir::NoDotAndDotDot, QDir::Name))
        found << entry.fileName() + QLatin1String(" -> ") + entry.symLinkTarget();
    return found;
}

int openOnTheEngine(const QString &file)
{
    const QString problem = DataFolder::prepareDatabaseEngine();
    if (!problem.isEmpty()) {
        std::printf("REFUSED %s\n", qPrintable(problem));
        return 3;
    }
    std::printf("LOCK %s\n", qgetenv("FIREBIRD_LOCK").constData());
    bool read = false;
    if (openDatabase(file)) {
        QSqlQuery query;
        read = query.exec(QStringLiteral("select count(*) from tenants")) && query.next();
    }
    return read ? 0 : 2;
}

} // namespace

Q_DECLARE_METATYPE(LockFolder)

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void folderFollowsDocumentsVariable()
    {
        const QString docs = qEnvironmentVariable("VELLORAN_DOCUMENTS");
        QCOMPARE(DataFolder::path(), docs + QStringLiteral("/Morvessa/Morvessa Velloran"));
        QCOMPARE(DataFolder::filePath(QStringLiteral("DATA.FDB")), DataFolder::path() + QStringLiteral("/DATA.FDB"));
    }

    void folderFallsBackToDataLocation()
    {
        const QByteArray saved = qgetenv("VELLORAN_DOCUMENTS");
        qunsetenv("VELLORAN_DOCUMENTS");
        QCOMPARE(DataFolder::path(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Morvessa/Morvessa Velloran"));
        qputenv("VELLORAN_DOCUMENTS", saved);
    }

    // The first start brings the delivered databases into the data folder; an office's own file, or
    // one the installation does not have, is left alone.
    void deliveredDatabasesOnlyWhereAbsent()
    {
        QTemporaryDir delivered;
        QVERIFY(delivered.isValid());
        for (const QString &name : DataFolder::deliveredDatabases()) {
            QFile file(delivered.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("delivered " + name.toLatin1());
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        QDir(DataFolder::path()).removeRecursively();
        QVERIFY(DataFolder::provideDeliveredDatabases(QString()).isEmpty());
        QVERIFY(!QFile::exists(DataFolder::path()));

        QCOMPARE(DataFolder::provideDeliveredDatabases(delivered.path()),
                 QStringList({QStringLiteral("DATA.FDB"), QStringLiteral("DEMO.FDB")}));
        QVERIFY(QFileInfo(DataFolder::filePath(QStringLiteral("DEMO.FDB"))).isWritable());

        QFile office(DataFolder::filePath(QStringLiteral("DATA.FDB")));
        QVERIFY(office.open(QIODevice::WriteOnly));
        office.write("the office's own");
        office.close();
        QVERIFY(QFile::remove(DataFolder::filePath(QStringLiteral("DEMO.FDB"))));
        QCOMPARE(DataFolder::provideDeliveredDatabases(delivered.path()), QStringList(QStringLiteral("DEMO.FDB")));
        QVERIFY(office.open(QIODevice::ReadOnly));
        QCOMPARE(office.readAll(), QByteArray("the office's own"));
        QDir(DataFolder::path()).removeRecursively();
    }

    void embeddedEngineOpensACopy()
    {
        TestDatabase copy(QStringLiteral("DATA.FDB"));
        QVERIFY(copy.isValid());
        QSqlDatabase db = copy.open(QStringLiteral("platform"));
        QVERIFY(db.isOpen());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select 1 from RDB$DATABASE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void engineLocksOnlyInAFolderOfTheUsersOwn_data()
    {
        QTest::addColumn<LockFolder>("folder");
        // Where the lock files go: the temporary folder's, the user's cache's, or none (refused).
        QTest::addColumn<QString>("used");
        QTest::newRow("none yet: made closed to others") << Absent << "temporary";
        QTest::newRow("own, left readable by an earlier start: closed") << LeftByEarlierStart << "temporary";
        QTest::newRow("open to all, links like the engine's files") << OpenToAll << "cache";
        QTest::newRow("a link in its place") << ALink << "cache";
        QTest::newRow("another user's") << AnotherUsers << "cache";
        QTest::newRow("no folder to be had safely: refused") << NowhereSafe << "";
    }

    // Started without a runtime folder (under su or cron), the program opens the office's file with
    // the engine's lock files in a folder nobody else can put anything in, or refuses to open it.
    void engineLocksOnlyInAFolderOfTheUsersOwn()
    {
        QFETCH(LockFolder, folder);
        QFETCH(QString, used);
        if (folder == AnotherUsers && ::geteuid() != 0)
            QSKIP("only the superuser can make a folder of another user's");

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString temporary = root.filePath(QStringLiteral("tmp"));
        const QString cache = root.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(temporary) && QDir().mkpath(cache));
        const QString inTemporary = temporary + QStringLiteral("/firebird-%1").arg(::geteuid());
        const QString inCache = cache + QStringLiteral("/velloran-firebird");
        TestDatabase office(QStringLiteral("DATA.FDB"));
        TestDatabase victim(QStringLiteral("DEMO.FDB"));
        QVERIFY(office.isValid() && victim.isValid());
        QFile victimFile(victim.path());
        QVERIFY(victimFile.open(QIODevice::ReadOnly));
        const QByteArray victimBytes = victimFile.readAll();
        victimFile.close();

        QString hostile;
        switch (folder) {
        case Absent:
            break;
        case LeftByEarlierStart:
            QVERIFY(QDir().mkpath(inTemporary));
            QCOMPARE(::chmod(QFile::encodeName(inTemporary).constData(), 0755), 0);
            break;
        case OpenToAll:
        case NowhereSafe:
            hostile = inTemporary;
            makeHostile(hostile, victim.path());
            break;
        case ALink:
            hostile = root.filePath(QStringLiteral("elsewhere"));
            makeHostile(hostile, victim.path());
            QVERIFY(QFile::link(hostile, inTemporary));
            break;
        case AnotherUsers:
            hostile = inTemporary;
            QVERIFY(QDir().mkpath(hostile));
            QCOMPARE(::chown(QFile::encodeName(hostile).constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(QFile::encodeName(hostile).constData(), 0700), 0);
            break;
        }
        if (folder == NowhereSafe)
            QVERIFY(QFile::link(hostile, inCache));
        const QStringList before = hostile.isEmpty() ? QStringList() : contents(hostile);

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.remove(QStringLiteral("FIREBIRD_LOCK"));
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kOpenMode), office.path()});
        QVERIFY(program.waitForFinished(60000));
        const QString said = QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed();

        const QString lockFolder = used == QLatin1String("temporary") ? inTemporary : inCache;
        if (used.isEmpty()) {
            QCOMPARE(program.exitCode(), 3);
            QVERIFY2(said.startsWith(QStringLiteral("REFUSED The database cannot be opened safely")), qPrintable(said));
        } else {
            QCOMPARE(program.exitCode(), 0);
            QCOMPARE(said, QStringLiteral("LOCK ") + lockFolder);
            struct stat made;
            QCOMPARE(::lstat(QFile::encodeName(lockFolder).constData(), &made), 0);
            QVERIFY(S_ISDIR(made.st_mode));
            QCOMPARE(int(made.st_mode & 0777), 0700);
            QCOMPARE(made.st_uid, ::geteuid());
        }
        if (!hostile.isEmpty())
            QCOMPARE(contents(hostile), before);
        QVERIFY(victimFile.open(QIODevice::ReadOnly));
        QVERIFY(victimFile.readAll() == victimBytes);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kOpenMode) == 0) {
        QCoreApplication app(argc, argv);
        return openOnTheEngine(QString::fromLocal8Bit(argv[2]));
    }
    TestEnvironment::isolate(VELLORAN_DURABLE_COPIES);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDataFolder tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_datafolder.moc"
