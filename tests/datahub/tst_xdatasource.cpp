// The data hub on fresh copies of the delivered databases: the models it builds, how it stops on a
// broken file, the user it loads, and re-opening, closing and emptying the database.

#include "datahub/fileupgrade.h"
#include "datahub/xdatasource.h"
#include "testhub.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace {
// QSqlDatabase::defaultConnection is a plain C string; wrapping it gives the QString that
// database() and contains() take.
QString defaultConnection()
{
    return QLatin1String(QSqlDatabase::defaultConnection);
}

// Keeps every warning and debug line written while it lives (and still passes them on), so that a
// test can tell a quiet operation from one Qt complained about.
class MessageRecorder
{
public:
    // s_active holds a single recorder, so the handler feeds whichever recorder was made last.
    MessageRecorder()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&MessageRecorder::handle);
    }
    // Puts back the handler that was active before, so messages after the recorder's scope go
    // where they went before.
    ~MessageRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }

    QStringList warnings;
    QStringList debugLines;

private:
    // Critical messages count as warnings; info and fatal messages are not recorded. Every message
    // is still forwarded, so earlier handlers go on printing or checking it.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_active->warnings << text;
        else if (type == QtDebugMsg)
            s_active->debugLines << text;
        if (s_active->m_previous)
            s_active->m_previous(type, context, text);
    }

    // Static because a Qt message handler is a plain function pointer with no object of its own.
    static MessageRecorder *s_active;
    QtMessageHandler m_previous = nullptr;
};
MessageRecorder *MessageRecorder::s_active = nullptr;

// Whether the engine still counts the connection of that number as attached to the file, seen from a
// connection of the test's own (each query a new transaction, so a fresh look).
bool attached(const QSqlDatabase &monitor, qlonglong attachment)
{
    // mon$attachments lists the engine's current attachments, so a count of 1 means the connection
    // is still attached. A failed query warns and reports false.
    QSqlQuery q(monitor);
    q.prepare("select count(*) from mon$attachments where mon$attachment_id = ?");
    q.addBindValue(attachment);
    if (!q.exec() || !q.next()) {
        qWarning() << "monitor query failed:" << q.lastError().text();
        return false;
    }
    return q.value(0).toInt() == 1;
}

int generatorValue(TestDatabase &copy, const QString &table)
{
    // gen_id with an increment of 0 reads the generator without moving it. "OWNERS" reads
    // GEN_OWNERS_ID.
    return copy.scalar(QStringLiteral("select gen_id(GEN_%1_ID, 0) from rdb$database").arg(table)).toInt();
}

// One row of the expected layout of a created model, listed in creation order.
struct ExpectedModel
{
    const char *className;
    const char *table;        // empty for query models
    // For query models the list is read as column and places pairs: {7, 4, 12, 2} means column 7
    // with four places and column 12 with two.
    QVector<int> decimals;     // money columns, or column -> places for query models
    // -1 when the model has no relation; consulted only for relational models.
    int relationColumn;
    const char *relationTable;
    // Column whose field name must close the ORDER BY of the model's select.
    int sortColumn;            // -1: no sort
    // "ASC" or "DESC", expected at the very end of the select statement.
    const char *order;
};
}

class TestXDataSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noDriverGivesInvalidDb();
    void cleanup();

    void buildsEveryModelInOrder_data();
    void buildsEveryModelInOrder();
    void joinModesDecideWhichRowsAreListed();
    void missingTableStopsTheOpening();
    void missingLaterReadTableStopsTheOpening_data();
    void missingLaterReadTableStopsTheOpening();
    void cashbookAndTransactionsAreReadWhenFirstAsked();
    void unreadableFileReportsTheDriverError();
    void loadsTheAdministratorsRights();

    void reopenTablesShowsRowsOfOtherConnections_data();
    void reopenTablesShowsRowsOfOtherConnections();
    void reopenTablesFailure_data();
    void reopenTablesFailure();
    void closeDatabaseReleasesTheConnection();
    void clearDatabaseEmptiesAllButReferenceTables();
    void clearDatabaseDeletesNothingWithoutItsOwnTransaction();

private:
    // Unlike the settings test, this only creates the hub: each test calls openDatabase itself,
    // and cleanup deletes the hub.
    XDataSource *openHub(TestDatabase &copy);

    XDataSource *m_hub = nullptr;
};

XDataSource *TestXDataSource::openHub(TestDatabase &copy)
{
    m_hub = hubOnCopy(copy);
    return m_hub;
}

// Runs after each test function. It also deletes the hub that unreadableFileReportsTheDriverError
// creates directly into m_hub.
void TestXDataSource::cleanup()
{
    delete m_hub;
    m_hub = nullptr;
    releaseConnection();
}

// The hub's diagnostics are what several cases check; an ordinary run keeps them off.
void TestXDataSource::initTestCase()
{
    // Turns on the hub's debug lines. Without them, the QTest::ignoreMessage calls for lines such
    // as "failed to open VENDORS table" would never see their message, and the test would fail.
    QLoggingCategory::setFilterRules(QStringLiteral("velloran.debug=true"));
}

// Runs first, before anything has loaded the database driver.
void TestXDataSource::noDriverGivesInvalidDb()
{
    // The library paths are saved and replaced with an empty temporary directory, so the plugin
    // loader cannot find the QIBASE driver.
    const QStringList paths = QCoreApplication::libraryPaths();
    QTemporaryDir noPlugins;
    QCoreApplication::setLibraryPaths({noPlugins.path()});
    // Once the driver has been loaded it stays available. The case then restores the paths and
    // skips, because it cannot test a missing driver.
    if (QSqlDatabase::isDriverAvailable("QIBASE")) {
        QCoreApplication::setLibraryPaths(paths);
        QSKIP("the driver was loaded before the test could hide it");
    }
    XDataSource hub;
    // Both Qt warnings and the hub's debug line are expected. Declaring them keeps them out of the
    // output and makes their absence a failure.
    QTest::ignoreMessage(QtWarningMsg, "QSqlDatabase: QIBASE driver not loaded");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QSqlDatabase: available drivers:.*"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Invalid DB: Driver not loaded"));
    QVERIFY(!hub.openDatabase());
    QVERIFY(!hub.isOpen());
    QVERIFY(!hub.ownersModel());
    // A hub with no driver creates no model at all.
    QVERIFY(hub.findChildren<QAbstractItemModel *>().isEmpty());
    QCoreApplication::setLibraryPaths(paths);
}

void TestXDataSource::buildsEveryModelInOrder_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("working database") << "DATA.FDB";
    QTest::newRow("demonstration database") << "DEMO.FDB";
}

void TestXDataSource::buildsEveryModelInOrder()
{
    QFETCH(QString, file);
    TestDatabase copy(file);
    QVERIFY(copy.isValid());
    XDataSource *hub = openHub(copy);
    // The hub reports the file name of the copy it was given, before any opening.
    QCOMPARE(hub->databaseFile(), file);
    QVERIFY(hub->openDatabase());
    QVERIFY(hub->isOpen());
    // Two distinct shared queries exist once the database is open.
    QVERIFY(hub->query() && hub->query2() && hub->query() != hub->query2());
    QVERIFY(!hub->reportGenerator());

    // Thirty-three models in creation order, the same order as the getters below. Entry i
    // describes the i-th direct child of the hub.
    const QList<ExpectedModel> expected = {
        {"SqlDoubleTableModel", "OWNERS", {16, 17, 22}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "SETUP", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "MAIL", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "LETTERS", {}, -1, "", 0, "ASC"},
        {"SqlTenantsModel", "TENANTS", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "VEHICLES", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "PETS", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "OCCUPANTS", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "CCARDS", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "WAITLIST", {}, -1, "", 0, "ASC"},
        {"SqlDoubleTableModel", "DEPOSITS", {3}, -1, "", 0, "ASC"},
        {"QSqlDoubleRelationalTableModel", "BUILDINGS", {13}, 17, "OWNERS", 0, "ASC"},
        {"SqlDoubleTableModel", "APARTMENTS", {7}, -1, "", 0, "ASC"},
        {"QSqlDoubleQueryModel", "", {7, 4, 12, 2}, -1, "", -1, ""},
        {"QSqlDoubleQueryModel", "", {}, -1, "", -1, ""},
        {"ReportQueryModel", "", {}, -1, "", -1, ""},
        {"QSqlDoubleQueryModel", "", {}, -1, "", -1, ""},
        {"RecurModel", "RECUR", {2, 3, 8}, 4, "FREQUENCY", 0, "ASC"},
        {"QUniversalSqlTableModel", "CATEGORIES", {3}, -1, "", 1, "ASC"},
        {"QSqlDoubleRelationalTableModel", "AGREEMENTS", {3, 4, 5, 6, 17}, 7, "FREQUENCY", 0, "ASC"},
        {"QSuperSqlTableModel", "LEASES", {}, -1, "", 0, "ASC"},
        {"QSuperSqlTableModel", "VENDORS", {}, -1, "", 0, "ASC"},
        {"QSqlDoubleRelationalTableModel", "MAINTENANCE", {6}, 7, "VENDORS", 0, "ASC"},
        {"SqlDoubleTableModel", "EQUIPMENTS", {7}, -1, "", 0, "ASC"},
        {"QUniversalSqlTableModel", "TODO", {4}, -1, "", 3, "DESC"},
        {"QSuperSqlTableModel", "REMINDERS", {}, -1, "", 3, "DESC"},
        {"QSuperSqlTableModel", "FREQUENCY", {}, -1, "", -1, ""},
        {"QSqlDoubleRelationalTableModel", "CASHBOOK", {4, 5}, 2, "CATEGORIES", 1, "DESC"},
        {"QSqlDoubleQueryModel", "", {3, 2, 4, 2}, -1, "", -1, ""},
        {"QSuperSqlTableModel", "USERS", {}, -1, "", 1, "ASC"},
        {"QSqlDoubleRelationalTableModel", "CHARGES", {4, 5, 7, 8, 9, 10}, 2, "APARTMENTS", 6, "ASC"},
        {"SqlDoubleTableModel", "TRANS", {4, 6, 8, 9, 10, 11}, -1, "", 1, "DESC"},
        {"SqlDoubleTableModel", "PAYMENTS", {3}, -1, "", 0, "ASC"},
    };
    const QList<QAbstractItemModel *> getters = {
        hub->ownersModel(), hub->setupModel(), hub->mailModel(), hub->lettersModel(), hub->tenantsModel(),
        hub->vehiclesModel(), hub->petsModel(), hub->occupantsModel(), hub->ccardsModel(),
        hub->waitlistModel(), hub->depositsModel(), hub->buildingsModel(), hub->apartmentsModel(),
        hub->apartmentsQueryModel(), hub->selectQueryModel(), hub->reportQueryModel(),
        hub->spareQueryModel(), hub->recurModel(), hub->categoriesModel(), hub->agreementsModel(),
        hub->leasesModel(), hub->vendorsModel(), hub->maintenanceModel(), hub->equipmentModel(),
        hub->todoModel(), hub->remindersModel(), hub->frequencyModel(), hub->cashbookModel(),
        hub->cashbookQueryModel(), hub->usersModel(), hub->chargesModel(), hub->transModel(),
        hub->paymentsModel(),
    };
    // findChildren returns direct children in the order they were added. Comparing that list with
    // the getters checks the count, the order, and that each getter returns the model made at its
    // position.
    const QList<QAbstractItemModel *> created =
        hub->findChildren<QAbstractItemModel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(created.size(), 33);
    QCOMPARE(created, getters);

    for (int i = 0; i < expected.size(); ++i) {
        const ExpectedModel &e = expected.at(i);
        QAbstractItemModel *model = created.at(i);
        const QString where = QStringLiteral("model %1").arg(i + 1);
        // The exact class name is compared, so a subclass or a base class in its place fails.
        QVERIFY2(QString(model->metaObject()->className()) == e.className, qPrintable(where));
        // Query models are checked only for their decimal map and for the absence of a select
        // error; continue skips the table checks. The pairs are folded into a map, and an odd last
        // element is ignored by k + 1 < size.
        if (auto *query = qobject_cast<QSqlDoubleQueryModel *>(model)) {
            QMap<int, int> places;
            for (int k = 0; k + 1 < e.decimals.size(); k += 2)
                places.insert(e.decimals.at(k), e.decimals.at(k + 1));
            QVERIFY2(query->doubleColumns() == places, qPrintable(where));
            QVERIFY2(!query->lastError().isValid(), qPrintable(where));
            continue;
        }
        // Every model that is not a query model must be a table model.
        auto *table = qobject_cast<QSqlTableModel *>(model);
        QVERIFY2(table, qPrintable(where));
        QCOMPARE(table->tableName(), QString(e.table));
        // Each table model keeps edits until they are submitted explicitly.
        QVERIFY2(table->editStrategy() == QSqlTableModel::OnManualSubmit, qPrintable(where));

        // lastQuery is the select the model last ran, including its ORDER BY.
        const QString statement = table->query().lastQuery();
        if (e.sortColumn < 0) {
            QVERIFY2(!statement.contains("ORDER BY"), qPrintable(where));
        } else {
            const QString field = table->record().fieldName(e.sortColumn);
            QVERIFY2(statement.contains(QRegularExpression(QStringLiteral("ORDER BY .*%1\"? %2$").arg(field, e.order))),
                     qPrintable(where + ": " + statement));
        }

        // Where the decimal columns live depends on the model type. For QUniversalSqlTableModel
        // they are the converter keys, such as {3} for CATEGORIES. A plain QSuperSqlTableModel
        // leaves the list empty, matching its {}.
        QVector<int> decimals;
        if (auto *m = qobject_cast<SqlDoubleTableModel *>(model))
            decimals = m->doubleColumns();
        else if (auto *m = qobject_cast<QSqlDoubleRelationalTableModel *>(model))
            decimals = m->doubleColumns();
        else if (auto *m = qobject_cast<QUniversalSqlTableModel *>(model))
            decimals = m->converters().keys().toVector();
        QVERIFY2(decimals == e.decimals, qPrintable(where));

        // Only relational models have a relation to check, for example column 17 of BUILDINGS
        // pointing to OWNERS.
        if (auto *relational = qobject_cast<QSqlRelationalTableModel *>(model)) {
            const QSqlRelation relation = relational->relation(e.relationColumn);
            QVERIFY2(relation.isValid(), qPrintable(where));
            QCOMPARE(relation.tableName(), QString(e.relationTable));
        }
    }

    // Converters are compared as function pointers, so these columns must be displayed through
    // those exact functions.
    QVERIFY(hub->categoriesModel()->converters().value(3) == &XDataSource::transTypeText);
    QVERIFY(hub->todoModel()->converters().value(4) == &XDataSource::priorityText);
    QCOMPARE(hub->apartmentsQueryModel()->record().fieldName(5), QString("TENNAME"));
    QCOMPARE(hub->cashbookQueryModel()->record().fieldName(5), QString("VENDOR"));
    // The setup table holds eighteen rows, the positions 0 to 17 that the settings test reads.
    QCOMPARE(hub->setupModel()->rowCount(), 18);
}

// The rows added here point at rows that do not exist: owner 999 of the new building, vendor 999
// and frequency 999. The counts show which models list a row whose related row is absent.
void TestXDataSource::joinModesDecideWhichRowsAreListed()
{
    TestDatabase copy("DATA.FDB");
    {
        QSqlDatabase db = copy.open("setup");
        QSqlQuery q(db);
        // Key values from 901 upward are taken to be free in the working file.
        QVERIFY(q.exec("insert into buildings (buildid, description, oid) values (901, 'Orphan block', 999)"));
        QVERIFY(q.exec("insert into apartments (apid, tid, bid, suite) values (902, -1, 901, 'O-1')"));
        QVERIFY(q.exec("insert into agreements (rid, tid, apid) values (903, 1, 902)"));
        QVERIFY(q.exec("insert into recur (recid, type, freq, apid) values (904, 'Rent', 999, 902)"));
        QVERIFY(q.exec("insert into maintenance (id, description, vendor, apid) values (905, 'Leak', 999, 902)"));
        db.close();
    }
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());
    // The building whose owner is absent is not listed, and the working file has no other
    // building.
    QCOMPARE(hub->buildingsModel()->rowCount(), 0);
    // The apartment is listed, and column 3 carries the description of its building, which does
    // exist.
    QCOMPARE(hub->apartmentsQueryModel()->rowCount(), 1);
    QCOMPARE(hub->apartmentsQueryModel()->data(hub->apartmentsQueryModel()->index(0, 3)).toString(), QString("Orphan block"));
    // A bill whose frequency is gone stays listed, for the clerk to give it another.
    QCOMPARE(hub->recurModel()->rowCount(), 1);
    // The agreement, with no frequency given, and the maintenance entry, whose vendor is absent,
    // are both still listed.
    QCOMPARE(hub->agreementsModel()->rowCount(), 1);
    QCOMPARE(hub->maintenanceModel()->rowCount(), 1);
}

// VENDORS is position 22 in creation order, so dropping it shows where the opening stops.
void TestXDataSource::missingTableStopsTheOpening()
{
    TestDatabase copy("DATA.FDB");
    {
        QSqlDatabase db = copy.open("ddl");
        QSqlQuery q(db);
        QVERIFY2(q.exec("drop table vendors"), qPrintable(q.lastError().text()));
        db.close();
    }
    XDataSource *hub = openHub(copy);
    QTest::ignoreMessage(QtDebugMsg, "failed to open VENDORS table");
    QVERIFY(!hub->openDatabase());
    QVERIFY(!hub->isOpen());
    // The opening stops at the failing model: that model and the twenty-one before it exist, and
    // none after it.
    QCOMPARE(hub->findChildren<QAbstractItemModel *>(QString(), Qt::FindDirectChildrenOnly).size(), 22);
    QVERIFY(hub->leasesModel());
    QVERIFY(hub->vendorsModel());
    // The failed VENDORS model is kept but holds no rows.
    QCOMPARE(hub->vendorsModel()->rowCount(), 0);
    QVERIFY(!hub->maintenanceModel());
    QVERIFY(!hub->paymentsModel());
    QTest::ignoreMessage(QtDebugMsg, "todomodel is null");
    QVERIFY(!hub->todoModel());
    // The connection stays open after a failed opening.
    QVERIFY(QSqlDatabase::database(defaultConnection(), false).isOpen());
}

// The cashbook and the transactions are read only when first asked for, yet a file without them
// must still be refused at the opening.
void TestXDataSource::missingLaterReadTableStopsTheOpening_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("modelsCreated");
    // The count of models created is the failing table's position: CASHBOOK is 28th and TRANS
    // 32nd. Both are built at the opening, so their absence is caught there.
    QTest::newRow("cashbook") << "CASHBOOK" << 28;
    QTest::newRow("payment transactions") << "TRANS" << 32;
}

void TestXDataSource::missingLaterReadTableStopsTheOpening()
{
    QFETCH(QString, table);
    QFETCH(int, modelsCreated);
    TestDatabase copy("DATA.FDB");
    {
        QSqlDatabase db = copy.open("ddl");
        QSqlQuery q(db);
        QVERIFY2(q.exec("drop table " + table), qPrintable(q.lastError().text()));
        db.close();
    }
    XDataSource *hub = openHub(copy);
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("failed to open %1 table").arg(table)));
    QVERIFY(!hub->openDatabase());
    QVERIFY(!hub->isOpen());
    QCOMPARE(hub->findChildren<QAbstractItemModel *>(QString(), Qt::FindDirectChildrenOnly).size(), modelsCreated);
}

void TestXDataSource::cashbookAndTransactionsAreReadWhenFirstAsked()
{
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());

    // Positions in creation order: cashbook 28, its list query 29, transactions 32.
    const QList<QSqlQueryModel *> created =
        hub->findChildren<QSqlQueryModel *>(QString(), Qt::FindDirectChildrenOnly);
    // Positions are one-based, hence position - 1. The list matches creation order because every
    // model made is a QSqlQueryModel.
    for (int position : {28, 29, 32})
        QVERIFY2(!created.at(position - 1)->query().isActive(), qPrintable(QString::number(position)));

    // Rows written after the opening are there when a window first asks.
    QVERIFY(exec("insert into cashbook (accid, tdate, catid, description, expense, income) "
                 "values (9901, '2031-01-01', 1, 'Newest entry', 5, 0)"));
    // The 2031 dates are the newest in the file, so a list sorted newest first must start with
    // these rows.
    QVERIFY(exec("insert into trans (transid, tdate, tid, apid, paytotal) values (9902, '2031-01-02', 1, 1, 7)"));

    // The first two entries read the cashbook and the third reads the transactions. Each entry
    // gives the model's date column and the table it lists.
    const struct {
        QSqlQueryModel *model;
        int dateColumn;
        QString table;
    } lists[] = {
        {hub->cashbookModel(), 1, "cashbook"},
        {hub->cashbookQueryModel(), 0, "cashbook"},
        {hub->transModel(), 1, "trans"},
    };
    for (const auto &list : lists) {
        QSqlQueryModel *model = list.model;
        // Models fetch rows in batches; fetching all of them makes rowCount the table's full
        // count.
        while (model->canFetchMore())
            model->fetchMore();
        QCOMPARE(model->rowCount(), copy.scalar("select count(*) from " + list.table).toInt());
        // The first row is the inserted one: 2 January 2031 for transactions, 1 January 2031 for
        // the cashbook.
        QCOMPARE(model->index(0, list.dateColumn).data(Qt::EditRole).toDate(), list.table == "trans"
                     ? QDate(2031, 1, 2) : QDate(2031, 1, 1));
        // Each row's date is no later than the one before, so the list runs newest first.
        for (int row = 1; row < model->rowCount(); ++row)
            QVERIFY(model->index(row - 1, list.dateColumn).data(Qt::EditRole).toDate()
                    >= model->index(row, list.dateColumn).data(Qt::EditRole).toDate());
    }
    // Asked again, the model is not read anew: an edit not yet written stays.
    QVERIFY(hub->transModel()->setData(hub->transModel()->index(0, 9), 8.0));
    QVERIFY(hub->transModel()->isDirty());
    QCOMPARE(hub->transModel()->index(0, 9).data(Qt::EditRole).toDouble(), 8.0);
}

void TestXDataSource::unreadableFileReportsTheDriverError()
{
    // An empty directory, so the hub finds no database file to open.
    QTemporaryDir empty;
    // Stored in m_hub directly so that cleanup deletes it.
    m_hub = new XDataSource;
    m_hub->setDataDirectory(empty.path());
    QVERIFY(!m_hub->openDatabase());
    QVERIFY(!m_hub->ownersModel());
    QVERIFY(!m_hub->query());
    // The failure leaves driver text behind for the caller to show.
    QVERIFY(!m_hub->lastErrorText().isEmpty());
}

void TestXDataSource::loadsTheAdministratorsRights()
{
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());

    QSqlQuery *q = hub->query();
    // Clears what the shared query held before it is reused.
    q->clear();
    QVERIFY(q->exec("select * from users where lower(id)='admin'"));
    QVERIFY(q->first());
    // The hub takes the user's values from the record alone; the query is cleared right after.
    hub->loadUser(q->record());
    q->clear();

    QCOMPARE(hub->userKey(), 1);
    // The id is matched with lower() but comes back as stored, in capitals.
    QCOMPARE(hub->userId(), QString("ADMIN"));
    QCOMPARE(hub->userFirstName(), copy.scalar("select firstname from users where wid = 1").toString());
    QCOMPARE(hub->userLastName(), copy.scalar("select lastname from users where wid = 1").toString());
    const QList<QPair<const char *, bool>> rights = {
        {"progoptions", hub->canSetOptions()},   {"modusers", hub->canModifyUsers()},
        {"bill", hub->canReceivePayments()},     {"voidtrans", hub->canVoidPayments()},
        {"tenants", hub->canManageTenants()},    {"buildings", hub->canManageBuildings()},
        {"apartments", hub->canManageApartments()}, {"cashbook", hub->canUseCashbook()},
        {"equipments", hub->canManageEquipment()}, {"owners", hub->canManageOwners()},
        {"email", hub->canUseEmail()},           {"reports", hub->canViewReports()},
    };
    for (const auto &right : rights) {
        // Each right is compared with its own column, where any non-zero value counts as granted.
        const bool stored = copy.scalar(QStringLiteral("select %1 from users where wid = 1").arg(right.first)).toInt() != 0;
        QVERIFY2(right.second == stored, right.first);
        QVERIFY2(right.second, right.first); // the administrator holds every right
    }
}

using ModelGetter = std::function<QSqlTableModel *(XDataSource *)>;
// Lets a std::function travel as a column of QTest's data table.
Q_DECLARE_METATYPE(ModelGetter)

void TestXDataSource::reopenTablesShowsRowsOfOtherConnections_data()
{
    QTest::addColumn<ModelGetter>("model");
    QTest::addColumn<QString>("insert");
    QTest::newRow("owners") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->ownersModel(); })
                            << "insert into owners (code, name) values ('NEW', 'Written elsewhere')";
    QTest::newRow("tenants") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->tenantsModel(); })
                             << "insert into tenants (firstname, lastname) values ('Written', 'Elsewhere')";
    QTest::newRow("vehicles") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->vehiclesModel(); })
                              << "insert into vehicles (tid, make) values (1, 'Written elsewhere')";
    QTest::newRow("pets") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->petsModel(); })
                          << "insert into pets (tid, name) values (1, 'Written elsewhere')";
    QTest::newRow("occupants") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->occupantsModel(); })
                               << "insert into occupants (tid, name) values (1, 'Written elsewhere')";
    QTest::newRow("credit cards") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->ccardsModel(); })
                                  << "insert into ccards (name) values ('Written elsewhere')";
    QTest::newRow("waiting list") << ModelGetter([](XDataSource *h) -> QSqlTableModel * { return h->waitlistModel(); })
                                  << "insert into waitlist (tid) values (2)";
}

void TestXDataSource::reopenTablesShowsRowsOfOtherConnections()
{
    QFETCH(ModelGetter, model);
    QFETCH(QString, insert);
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());
    // The getter is called once and its model kept, so the test can later check that reopening
    // keeps the same object.
    QSqlTableModel *table = model(hub);
    const int before = table->rowCount();

    {
        // A separate connection commits the new row, so the hub's models do not see it until they
        // select again.
        QSqlDatabase other = copy.open("other");
        QSqlQuery q(other);
        QVERIFY2(q.exec(insert), qPrintable(q.lastError().text()));
        other.close();
    }
    QCOMPARE(table->rowCount(), before); // a model holds what it last selected

    MessageRecorder messages;
    // reopenTables must select anew without Qt warnings, giving one more row in the same model.
    QVERIFY(hub->reopenTables());
    QVERIFY2(messages.warnings.isEmpty(), qPrintable(messages.warnings.join('\n')));
    QCOMPARE(table->rowCount(), before + 1);
    QCOMPARE(model(hub), table);
    QVERIFY(QSqlDatabase::database(defaultConnection(), false).isOpen());

    // The connection is a new one: whatever the windows run next on the hub must reach the file.
    QSqlQuery *q = hub->query();
    q->clear();
    // The shared queries run on the connection reopenTables left behind, so their counts include
    // the row written elsewhere.
    QVERIFY2(q->exec("select count(*) from " + table->tableName()) && q->next(), qPrintable(q->lastError().text()));
    QCOMPARE(q->value(0).toInt(), before + 1);
    q->clear();
    QSqlQuery *q2 = hub->query2();
    q2->clear();
    QVERIFY2(q2->exec("select count(*) from owners") && q2->next(), qPrintable(q2->lastError().text()));
    q2->clear();
    // Models outside the seven reselected ones must also still work on the new connection.
    QVERIFY(hub->vendorsModel()->select());
    QVERIFY(exec("update owners set name = 'After reopening' where oid = 1"));
    // The copy's own read sees the update, so the write reached the file.
    QCOMPARE(copy.scalar("select name from owners where oid = 1").toString(), QString("After reopening"));
}

void TestXDataSource::reopenTablesFailure_data()
{
    // droppedTable empty means the file is cut off from the connection rather than missing a
    // table. debugLine is the one "failed to open" line expected during reopenTables.
    QTest::addColumn<QString>("droppedTable");
    QTest::addColumn<QString>("debugLine");
    // The file out of reach: no line of a model, since none was tried.
    QTest::newRow("file unreachable") << "" << "";
    // A table of the seven gone: the models before it are selected, the line names it.
    QTest::newRow("credit cards gone") << "ccards" << "failed to open ccards table";
}

void TestXDataSource::reopenTablesFailure()
{
    QFETCH(QString, droppedTable);
    QFETCH(QString, debugLine);
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    if (droppedTable.isEmpty()) {
        QVERIFY(hub->openDatabase());
        // The engine keeps a file it has open by its path, so the file is made unreachable by
        // pointing the connection elsewhere.
        QSqlDatabase::database().setDatabaseName(copy.folder() + "/gone/" + copy.fileName());
    } else {
        {
            QSqlDatabase db = copy.open("ddl");
            QSqlQuery q(db);
            QVERIFY2(q.exec("drop table " + droppedTable), qPrintable(q.lastError().text()));
            db.close();
        }
        QTest::ignoreMessage(QtDebugMsg, qPrintable(debugLine));
        // Opening fails at CCARDS, yet its model exists, since the opening stops at the failing
        // model rather than before it.
        QVERIFY(!hub->openDatabase());
        QVERIFY(hub->ccardsModel());
    }
    const int owners = hub->ownersModel()->rowCount();
    // A row added after the opening; only a model that is selected again will count it.
    QVERIFY(exec("insert into owners (code) values ('LATE')"));

    MessageRecorder messages;
    QVERIFY(!hub->reopenTables());
    QStringList modelLines = messages.debugLines.filter("failed to open");
    // Debug lines naming a model are filtered out. There are none when the connection cannot be
    // made, and only the CCARDS line when that table is gone.
    QCOMPARE(modelLines, debugLine.isEmpty() ? QStringList() : QStringList{debugLine});
    // The owners come before the credit cards, so only a broken connection leaves them stale.
    QCOMPARE(hub->ownersModel()->rowCount(), debugLine.isEmpty() ? owners : owners + 1);
}

void TestXDataSource::closeDatabaseReleasesTheConnection()
{
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());
    // What the windows leave behind: pickers and reports with their own rows, the shared queries
    // after use.
    hub->selectQueryModel()->setQuery("select * from tenants", QSqlDatabase::database());
    hub->reportQueryModel()->setQuery("select * from buildings", QSqlDatabase::database());
    QVERIFY(hub->selectQueryModel()->rowCount() > 0);
    QVERIFY(hub->reportQueryModel()->rowCount() > 0);
    // Both shared queries are left holding results, as windows leave them.
    QVERIFY(hub->query()->exec("select count(*) from apartments") && hub->query()->next());
    QVERIFY(hub->query2()->exec("select * from owners") && hub->query2()->next());
    // Asking for the cashbook model builds its relation, a further reader of the connection.
    QVERIFY(hub->cashbookModel()->relationModel(2));
    QSqlQuery self(QSqlDatabase::database());
    // current_connection gives this connection's attachment number, which the monitor connection
    // looks up.
    QVERIFY(self.exec("select current_connection from rdb$database") && self.next());
    const qlonglong attachment = self.value(0).toLongLong();
    // Replacing the query releases its statement, so it does not keep the connection in use.
    self = QSqlQuery();
    // A separate connection watches the attachment, so it can check the detach after the default
    // connection is gone.
    const QSqlDatabase monitor = copy.open("monitor");
    QVERIFY(attached(monitor, attachment));

    MessageRecorder messages;
    hub->closeDatabase();
    // Qt warns when a connection is removed while queries still use it; no warning means the hub
    // let go of every query first.
    QVERIFY2(messages.warnings.isEmpty(), qPrintable(messages.warnings.join('\n')));
    // The default connection is removed, not merely closed.
    QVERIFY(!QSqlDatabase::contains(defaultConnection()));
    // The engine no longer counts the attachment.
    QVERIFY(!attached(monitor, attachment));
    // The query models are kept but hold no rows and no query.
    for (QSqlQueryModel *model : {static_cast<QSqlQueryModel *>(hub->selectQueryModel()),
                                  static_cast<QSqlQueryModel *>(hub->reportQueryModel()),
                                  static_cast<QSqlQueryModel *>(hub->apartmentsQueryModel()),
                                  static_cast<QSqlQueryModel *>(hub->cashbookQueryModel())}) {
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 0);
        QVERIFY(model->query().lastQuery().isEmpty());
    }
    QVERIFY(!hub->isOpen());
    // Whatever still asks the hub for a table model or a shared query learns that there is none.
    QVERIFY(!hub->ownersModel());
    QVERIFY(!hub->cashbookModel());
    QVERIFY(!hub->query() && !hub->query2());

    // Nothing of the hub may still lean on the removed connection when the hub goes.
    delete m_hub;
    m_hub = nullptr;
    QVERIFY2(messages.warnings.isEmpty(), qPrintable(messages.warnings.join('\n')));
}

void TestXDataSource::clearDatabaseEmptiesAllButReferenceTables()
{
    // key is the table's key column. kept marks reference tables that clearDatabase leaves with
    // all rows and their generator untouched.
    struct Table
    {
        const char *name;
        const char *key;
        bool kept;
    };
    const QList<Table> tables = {
        {"OWNERS", "oid", false},        {"BUILDINGS", "buildid", false}, {"APARTMENTS", "apid", false},
        {"TENANTS", "tid", false},       {"VEHICLES", "vehid", false},    {"PETS", "petid", false},
        {"OCCUPANTS", "occid", false},   {"WAITLIST", "wlid", false},     {"DEPOSITS", "depid", false},
        {"AGREEMENTS", "rid", false},    {"RECUR", "recid", false},       {"CHARGES", "chid", false},
        {"TRANS", "transid", false},     {"PAYMENTS", "payid", false},    {"CASHBOOK", "accid", false},
        {"VENDORS", "vid", false},       {"MAINTENANCE", "id", false},    {"EQUIPMENTS", "id", false},
        {"TODO", "id", false},           {"REMINDERS", "id", false},
        {"CATEGORIES", "catid", true},   {"CCARDS", "ccid", true},        {"FREQUENCY", "freqid", true},
        {"LEASES", "leaseid", true},     {"LETTERS", "lid", true},        {"MAIL", "mailid", true},
        {"SETUP", "setid", true},        {"USERS", "wid", true},
    };
    TestDatabase copy("DEMO.FDB");
    // Besides them the file's record of its layout, the cashbook's totals, and the billing facts that
    // have no generator of their own (the days bills dealt with, the leases saved, the lines they took
    // over, the periods agreed to); the facts are emptied with the rest.
    QCOMPARE(copy.scalar("select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                         "and rdb$view_blr is null").toInt(), tables.size() + 6);
    // One number summing the rows of the four billing-fact tables; zero after clearing means each
    // of them is empty.
    const QString facts = "select (select count(*) from dealtdays) + (select count(*) from leasehistory) + (select "
                          "count(*) from leasetaken) + (select count(*) from agreedperiods) from rdb$database";
    // The two fact tables hold rows beforehand, so emptying them can be seen.
    QVERIFY(copy.scalar("select count(*) from dealtdays").toInt() > 0);
    QVERIFY(copy.scalar("select count(*) from leasehistory").toInt() > 0);
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());
    // Rows keyed 0 or below are placeholders the program relies on; they survive.
    QVERIFY(exec("insert into owners (oid, code) values (0, 'NONE')"));
    QVERIFY(exec("insert into tenants (tid, lastname) values (-1, 'Vacant')"));

    QHash<QString, int> rows, placeholders, generators;
    for (const Table &t : tables) {
        rows[t.name] = copy.scalar(QStringLiteral("select count(*) from %1").arg(t.name)).toInt();
        placeholders[t.name] = copy.scalar(QStringLiteral("select count(*) from %1 where %2 <= 0").arg(t.name, t.key)).toInt();
        generators[t.name] = generatorValue(copy, t.name);
        // Every table has more rows than placeholders and a generator above 0, so emptying and
        // resetting both show.
        QVERIFY2(rows[t.name] > placeholders[t.name], t.name);
        QVERIFY2(generators[t.name] > 0, t.name);
    }
    QCOMPARE(placeholders["OWNERS"], 1);
    QCOMPARE(placeholders["TENANTS"], 1);

    hub->clearDatabase();
    QCOMPARE(copy.scalar(facts).toInt(), 0);

    for (const Table &t : tables) {
        const int after = copy.scalar(QStringLiteral("select count(*) from %1").arg(t.name)).toInt();
        const int generator = generatorValue(copy, t.name);
        // Reference tables keep rows and generator; the others keep only their placeholder rows,
        // and their generator goes back to 0.
        if (t.kept) {
            QVERIFY2(after == rows[t.name], t.name);
            QVERIFY2(generator == generators[t.name], t.name);
        } else {
            QVERIFY2(after == placeholders[t.name], t.name);
            QVERIFY2(generator == 0, t.name);
        }
    }
    // The layout record still carries the current file version; list() of the single row gives
    // just that number.
    QCOMPARE(copy.scalar("select list(fileversion) from filelevel").toString(), QString::number(FileUpgrade::CurrentVersion));
    // The cashbook emptied, its totals are nothing.
    QCOMPARE(copy.scalar("select list(expense + income) from cashbooktotals").toDouble(), 0.0);
    // A reset generator hands out keys from 1 again.
    QVERIFY(exec("insert into owners (code) values ('FIRST')"));
    QCOMPARE(copy.scalar("select oid from owners where code = 'FIRST'").toInt(), 1);
}

void TestXDataSource::clearDatabaseDeletesNothingWithoutItsOwnTransaction()
{
    TestDatabase copy("DEMO.FDB");
    XDataSource *hub = openHub(copy);
    QVERIFY(hub->openDatabase());
    const int owners = copy.scalar("select count(*) from owners").toInt();
    const int generator = generatorValue(copy, "OWNERS");

    // A transaction already running on the connection: the hub cannot start its own.
    QSqlDatabase db = QSqlDatabase::database();
    // The default connection already has a transaction open.
    QVERIFY(db.transaction());
    // clearDatabase runs while that transaction is open.
    hub->clearDatabase();
    // The rollback would undo deleted rows but not a generator reset, since Firebird generators
    // sit outside transactions.
    QVERIFY(db.rollback());

    QCOMPARE(copy.scalar("select count(*) from owners").toInt(), owners);
    // An unchanged generator therefore shows that the reset never ran, not that it was rolled
    // back.
    QCOMPARE(generatorValue(copy, "OWNERS"), generator);
}

VELLORAN_TEST_MAIN(TestXDataSource)
#include "tst_xdatasource.moc"
