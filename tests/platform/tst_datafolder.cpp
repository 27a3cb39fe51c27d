#include "testdatabase.h"

#include "platform/datafolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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

    // The documents folder (beside the file "file", the link "nowhere" and the read-only disk "disk"), the folder not made, why.
    void folderThatCannotBeMadeIsTold_data()
    {
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("error");
        QTest::newRow("a file") << "file" << "file/Morvessa" << ENOTDIR;
        QTest::newRow("a link that leads nowhere") << "nowhere" << "nowhere/Morvessa" << ENOENT;
        QTest::newRow("a disk that takes no writes") << "disk" << "disk/Morvessa" << EROFS;
    }

    // The installation check says which folder could not be made and why, before the databases it lacks.
    void folderThatCannotBeMadeIsTold()
    {
        QFETCH(QString, documents);
        QFETCH(QString, folder);
        QFETCH(int, error);
        QTemporaryDir root;
        QVERIFY(QFile(root.filePath("file")).open(QIODevice::WriteOnly) && QFile::link(root.filePath("gone"), root.filePath("nowhere")));
        const bool mounted = error == EROFS && QDir().mkpath(root.filePath("disk"))
                             && QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro", "tmpfs", root.filePath("disk")}) == 0;
        const auto unmount = qScopeGuard([&] { mounted && QProcess::execute("umount", {root.filePath("disk")}); });
        if (error == EROFS && !mounted)
            QSKIP("mounting a disk needs the system's administrator");
        QProcess program;
        program.start("env", {"VELLORAN_DOCUMENTS=" + root.filePath(documents), QCoreApplication::applicationDirPath() + "/../velloran", "--check-start-up"});
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()).section('\n', 0, 1),
                 QString("The folder %1 could not be made: %2\nDATA.FDB: missing in ").arg(root.filePath(folder), std::strerror(error))
                     + root.filePath(documents) + "/Morvessa/Morvessa Velloran");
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
        // Where another user made a folder open to all, holding links named like the engine's files;
        // the links made to it; where the engine then locks, none when the program refuses ("U": uid).
        QTest::addColumn<QString>("trap");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("lock");
        QTest::newRow("nothing made") << "" << QStringList() << "tmp/firebird-U";
        QTest::newRow("the folder") << "tmp/firebird-U" << QStringList() << "cache/velloran-firebird";
        QTest::newRow("a link") << "trap" << QStringList{"tmp/firebird-U"} << "cache/velloran-firebird";
        QTest::newRow("nowhere safe") << "tmp/firebird-U" << QStringList{"cache/velloran-firebird"} << "";
    }

    // Started without a runtime folder (under su or cron), the program keeps the engine's lock files
    // in a folder of the user's own, or opens nothing; the office's file behind the links stays whole.
    void engineLocksOnlyInAFolderOfTheUsersOwn()
    {
        QFETCH(QString, trap);
        QFETCH(QStringList, links);
        QFETCH(QString, lock);
        QTemporaryDir root;
        const auto at = [&root](QString path) { return root.filePath(path.replace('U', QString::number(::geteuid()))); };
        const auto bytes = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QString office = at(QStringLiteral("office.fdb"));
        QVERIFY(QDir().mkpath(at(QStringLiteral("tmp"))) && QDir().mkpath(at(QStringLiteral("cache"))));
        QVERIFY(QFile::copy(TestDatabase::builtDatabase(QStringLiteral("DEMO.FDB")), office));
        if (!trap.isEmpty()) {
            QVERIFY(QDir().mkpath(at(trap)) && QFile(at(trap)).setPermissions(QFileDevice::Permissions(0x7777)));
            QVERIFY(QFile::link(office, at(trap + "/fb_init")) && QFile::link(office, at(trap + "/fb_lock_1")));
        }
        for (const QString &link : qAsConst(links))
            QVERIFY(QFile::link(at(trap), at(link)));

        QProcess program;
        program.start(QStringLiteral("env"), {"-u", "XDG_RUNTIME_DIR", "-u", "FIREBIRD_LOCK", "TMPDIR=" + at("tmp"),
                                              "XDG_CACHE_HOME=" + at("cache"), "VELLORAN_DOCUMENTS=" + at("documents"),
                                              QCoreApplication::applicationDirPath() + "/../velloran", "--check-start-up"});
        QVERIFY(program.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(program.readAllStandardOutput());
        QVERIFY2(said.startsWith(lock.isEmpty() ? "DATA.FDB: The database cannot be opened safely" : "DATA.FDB: opened in"),
                 qPrintable(said));
        const QFileInfo folder(at(lock));
        QVERIFY(lock.isEmpty() || (folder.isDir() && !folder.isSymLink() && folder.ownerId() == ::geteuid()));
        QVERIFY(lock.isEmpty() || (folder.permissions() & 0x7077) == 0x7000); // rwx for its owner alone
        QVERIFY(bytes(office) == bytes(TestDatabase::builtDatabase(QStringLiteral("DEMO.FDB"))));
    }

    void engineLocksOnlyWhereNoFolderAboveIsAnotherUsers_data()
    {
        // The rights of a folder above the cache folder, whether it is reached through a link (of the
        // user's, or of `linkOwner`), and the folder the refusal names ("" where it opens).
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("linkOwner");
        QTest::addColumn<QString>("refused");
        QTest::newRow("fine path") << 0755 << false << -1 << "";
        QTest::newRow("a link of the user's") << 0755 << true << -1 << "";
        QTest::newRow("a folder above open to all") << 0777 << false << -1 << "real";
        QTest::newRow("a folder above open to its group") << 0775 << false << -1 << "real";
        QTest::newRow("a link to a folder open to all") << 0777 << true << -1 << "real";
        QTest::newRow("a link of another user") << 0755 << true << 65534 << "above";
    }

    // Another user who can change a folder on the way to the lock folder could swap the lock folder
    // for one of his between the check and the engine's opening: the program opens nothing there.
    void engineLocksOnlyWhereNoFolderAboveIsAnotherUsers()
    {
        QFETCH(int, mode);
        QFETCH(bool, linked);
        QFETCH(int, linkOwner);
        QFETCH(QString, refused);
        if (linkOwner >= 0 && ::geteuid() != 0)
            QSKIP("only the system administrator can give a link to another user");
        QTemporaryDir root;
        const auto at = [&root](const QString &path) { return root.filePath(path); };
        // The temporary folder taken by a folder of the engine's name open to all: the cache decides.
        const QString taken = at("tmp/firebird-%1").arg(::geteuid());
        QVERIFY(QDir().mkpath(taken) && ::chmod(QFile::encodeName(taken).constData(), 0777) == 0);
        QVERIFY(QDir().mkpath(at("real/cache")));
        QVERIFY(::chmod(QFile::encodeName(at("real")).constData(), mode_t(mode)) == 0);
        const QString above = linked ? at("above") : at("real");
        QVERIFY(!linked || QFile::link(at("real"), above));
        QVERIFY(linkOwner < 0 || ::lchown(QFile::encodeName(above).constData(), uid_t(linkOwner), gid_t(-1)) == 0);

        QProcess program;
        program.start(QStringLiteral("env"), {"-u", "XDG_RUNTIME_DIR", "-u", "FIREBIRD_LOCK", "TMPDIR=" + at("tmp"),
                                              "XDG_CACHE_HOME=" + above + "/cache", "VELLORAN_DOCUMENTS=" + at("documents"),
                                              QCoreApplication::applicationDirPath() + "/../velloran", "--check-start-up"});
        QVERIFY(program.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString lock = above + QStringLiteral("/cache/velloran-firebird");
        if (refused.isEmpty())
            QVERIFY2(said.startsWith("DATA.FDB: opened in") && QFileInfo(lock).isDir(), qPrintable(said));
        else
            QVERIFY2(said.startsWith("DATA.FDB: The database cannot be opened safely") && said.contains(at(refused))
                         && !QFileInfo::exists(lock),
                     qPrintable(said));
    }
};

VELLORAN_TEST_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
