/*
 * Opens the office database, upgrades it to the current layout, and builds one shared table or
 * query model per table, which the windows fetch through getters. openDatabase must succeed before
 * any model is used. Three models are created but not read at open time; they sit in m_unselected
 * until selectOnFirstUse reads each on its first request. closeDatabase undoes openDatabase: it
 * frees every model and both shared queries before it removes the connection. Row writes go
 * through helpers that build their own INSERT, UPDATE and DELETE statements from the driver, keyed
 * on the first field. Each write leaves its reason in lastWriteFailure, which lastWriteError
 * reports.
 */
#include "datahub/xdatasource.h"
#include "datahub/safeupgrade.h"

#include "datahub/readfailure.h"
#include "datahub/reportquerymodel.h"
#include "datahub/scrambler.h"
#include "datahub/settingswriter.h"
#include "base/today.h"
#include "platform/datafolder.h"
#include "base/debuglog.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQueryModel>
#include <QSqlRelationalTableModel>
#include <QSqlTableModel>
#include <QStandardPaths>

#include <functional>
#include <type_traits>

namespace {

// The database administrator's password the engine is installed with.
const QString AdminUser = QStringLiteral("SYSDBA");
const QString AdminPassword = QStringLiteral("masterkey");

// The mail password in the setup table is scrambled under this key. Changing it makes every stored
// password unreadable.
const quint64 MailPasswordKey = Q_UINT64_C(0x6B2F94D3A75E1C08);

// Columns by position, counting from 0: squarefootage is 7 and rent is 12. openDatabase marks
// these two as numeric by these positions, so a column added before them shifts both.
const QString ApartmentsListQuery = QStringLiteral(
    "select a.apid, a.tid, a.bid, b.description, a.suite, t.firstname||' '||t.lastname as TENNAME, "
    "t.company,  a.squarefootage, a.bedrooms, a.bathrooms, a.floor,  a.status, a.rent, a.agreeid "
    "from apartments a inner join buildings b on a.bid = b.buildid left join tenants t on a.tid=t.tid ");

// Positions 3 and 4 (expense, income) are the numeric columns set on the cashbook list model. The
// trailing key columns (accid, catid, vid, apid) stay in the result so that a window can find the
// underlying rows.
const QString CashbookListQuery = QStringLiteral(
    "select c.tdate, t.name as category, c.description, c.expense, c.income, v.name as vendor, "
    "a.suite, c.accid, c.catid, c.vid, c.apid  from cashbook c  left join categories t  on c.catid "
    "= t.catid  left join vendors v  on c.vid = v.vid  left join apartments a  on c.apid = a.apid "
    "order by c.tdate desc");

// Writes the text to the log category without quotes or escapes, so that SQL statements read as
// they were sent.
void debugLine(const QString &line)
{
    qCDebug(velloranLog).noquote() << line;
}

// Sets up a table model the way every model of the hub is set up, in the order the relational
// models need: join mode, table, strategy, sort.
template <class Model>
Model *newTableModel(QObject *parent, const QSqlDatabase &db, const QString &table, int sortColumn,
                     Qt::SortOrder order, bool leftJoin = false)
{
    auto *model = new Model(parent, db);
    // Only relational models have a join mode. For the others the flag is ignored, and the branch
    // is dropped at compile time.
    if constexpr (std::is_base_of<QSqlRelationalTableModel, Model>::value) {
        if (leftJoin)
            model->setJoinMode(QSqlRelationalTableModel::LeftJoin);
    } else {
        Q_UNUSED(leftJoin)
    }
    model->setTable(table);
    // OnManualSubmit keeps edits in the model until they are written; the row helpers below write
    // them with their own statements.
    model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // A negative column means no setSort call, so the rows come back in the order the database
    // gives them.
    if (sortColumn >= 0)
        model->setSort(sortColumn, order);
    return model;
}

// Reads all rows now. On failure it logs the given text and returns false, which makes
// openDatabase give up.
bool selected(QSqlTableModel *model, const char *failure)
{
    if (model->select())
        return true;
    debugLine(QString::fromLatin1(failure));
    return false;
}

// A model read only when a window first asks for it; the table must be there all the same.
bool deferred(QSqlTableModel *model, const char *failure)
{
    // The table is not read here; the model is added to m_unselected at the end of openDatabase
    // and read later by selectOnFirstUse.
    if (ReadFailure::check(model))
        return true;
    debugLine(QString::fromLatin1(failure));
    return false;
}

QString whereKey(const QSqlRecord &keyRecord, const QSqlRecord &valueRecord)
{
    // Takes the name of the first field of one record and the integer value of the first field of
    // the other. Key field APID with value 12 gives " where APID = 12". A non-numeric key becomes
    // 0.
    return QStringLiteral(" where %1 = %2").arg(keyRecord.fieldName(0)).arg(valueRecord.value(0).toInt());
}

// Why the last row write failed, for the message the user sees.
QString lastWriteFailure;

bool finish(QSqlQuery &query)
{
    const QString error = query.lastError().text();
    // The engine's own wording is preferred; the driver's full text is the fallback. A successful
    // query leaves both empty, which clears the message from any earlier failure.
    lastWriteFailure = query.lastError().databaseText().trimmed();
    if (lastWriteFailure.isEmpty())
        lastWriteFailure = error.trimmed();
    // Success is judged by the driver's error text being empty, not by the return value of exec.
    if (error.isEmpty())
        return true;
    debugLine(error);
    return false;
}

// The insert or update of one row, bound field by field from `values` where `record` marks a field
// as set.
bool writePrepared(const QString &statement, const QSqlRecord &record,
                   const std::function<QVariant(int)> &values)
{
    debugLine(statement);
    // Runs on the default connection, the one openDatabase added without a name.
    QSqlQuery query(QSqlDatabase::database());
    query.prepare(statement);
    // The placeholders the driver wrote follow the generated fields in field order, so values are
    // bound in the same order. A field not marked generated gets neither a placeholder nor a
    // value.
    for (int i = 0; i < record.count(); ++i) {
        if (record.isGenerated(i))
            query.addBindValue(values(i));
    }
    query.exec();
    debugLine(query.lastQuery());
    return finish(query);
}

// Whether a field of `row` was changed since it was read. A row with none has nothing to update: its
// record would name every field, each as the model shows it (an amount rounded to cents).
bool hasPendingChange(const QSqlTableModel *model, int row)
{
    // Checks every column of the row. One changed cell is enough to make the row need an UPDATE.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->isDirty(model->index(row, column)))
            return true;
    }
    return false;
}

bool writePlain(QSqlTableModel *model, int row, QSqlDriver::StatementType type)
{
    const QSqlRecord record = model->record(row);
    QSqlDatabase db = QSqlDatabase::database();
    // The last argument asks the driver for a prepared statement with placeholders in place of
    // literal values.
    QString statement = db.driver()->sqlStatement(type, model->tableName(), record, true);
    // For an UPDATE, the row is matched by its first field and that field's current value, so the
    // first column must be the table's key.
    if (type == QSqlDriver::UpdateStatement)
        statement += whereKey(record, record);
    return writePrepared(statement, record, [&record](int i) { return record.value(i); });
}

bool deletePlain(QSqlTableModel *model, int row)
{
    // The DELETE is built with literal values, not placeholders, and is run directly rather than
    // prepared.
    debugLine(QStringLiteral("index %1").arg(row));
    const QSqlRecord record = model->record(row);
    QSqlDatabase db = QSqlDatabase::database();
    const QString statement = db.driver()->sqlStatement(QSqlDriver::DeleteStatement, model->tableName(),
                                                        record, false)
                              + whereKey(record, record);
    debugLine(statement);
    QSqlQuery query(db);
    query.exec(statement);
    return finish(query);
}

// A relational model's record names the shown column in place of each relation's key column, so
// the statement is built from the table's own fields and the values are read from the model.
bool writeRelational(QSqlTableModel *model, int row, QSqlDriver::StatementType type)
{
    QSqlDatabase db = QSqlDatabase::database();
    QSqlQueryModel fields;
    // Reads at most one row. Only the column names and types are used: the record keeps the
    // table's own field names even when the table is empty.
    fields.setQuery(QStringLiteral("select first 1 * from %1").arg(model->tableName()), db);
    QSqlRecord base = fields.record();
    const QSqlRecord rowRecord = model->record(row);
    // Assumes the model's columns follow the table's fields one for one. The generated flag of
    // each model column is copied onto the table field at the same position.
    for (int i = 0; i < base.count() && i < rowRecord.count(); ++i)
        base.setGenerated(i, rowRecord.isGenerated(i));
    QString statement = db.driver()->sqlStatement(type, model->tableName(), base, true);
    // The key name comes from the table's fields, but its value comes from the model's row record.
    if (type == QSqlDriver::UpdateStatement)
        statement += whereKey(base, rowRecord);
    // Values are read from the model cell by cell in EditRole rather than from the row record.
    const bool ok = writePrepared(statement, base, [model, row](int i) {
        return model->data(model->index(row, i), Qt::EditRole);
    });
    // Drops the metadata query before returning, so it does not stay open on the connection.
    fields.clear();
    return ok;
}

} // namespace

XDataSource::XDataSource(QObject *parent)
    : QObject(parent)
{
    // Each candidate folder is logged. Only the first is used, and an empty list leaves the
    // directory empty, so the file name then starts with a slash.
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation);
    for (int i = 0; i < locations.size(); ++i)
        debugLine(QStringLiteral("locations %1 %2").arg(i).arg(locations.at(i)));
    m_dataDirectory = locations.value(0);
    // The database file name is fixed; openDatabase joins it to the data directory.
    m_databaseFile = QStringLiteral("DATA.FDB");
}

XDataSource::~XDataSource()
{
    // The two shared queries are the only members deleted here; closeDatabase has already freed
    // and reset them if it ran, and deleting a null pointer is harmless.
    delete m_query;
    delete m_query2;
}

bool XDataSource::openDatabase()
{
    // A non-empty result means the engine cannot be used; its text becomes the reason given to the
    // user.
    const QString engineProblem = DataFolder::prepareDatabaseEngine();
    // The caller tells the user why the database could not be opened (lastErrorText), once.
    m_readFailure.clear();
    // The guard stays in scope for the whole open. Each early return below may leave m_readFailure
    // set for lastErrorText.
    ReadFailure::Quiet quiet(&m_readFailure);
    if (!engineProblem.isEmpty()) {
        m_readFailure = engineProblem;
        debugLine(engineProblem);
        return false;
    }

    // Adds the default connection with the InterBase driver. An invalid result means Qt could not
    // load that driver.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"));
    if (!db.isValid()) {
        debugLine(QStringLiteral("Invalid DB: ") + db.lastError().text());
        return false;
    }
    db.setHostName(QString());
    const QString databaseName = QStringLiteral("%1/%2").arg(m_dataDirectory, m_databaseFile);
    db.setDatabaseName(databaseName);
    db.setUserName(AdminUser);
    db.setPassword(AdminPassword);
    // Qt's driver reads only the options it knows and passes over the others without complaint, so
    // the line goes in whole; the file, user and password reach the driver through the calls above.
    // The columns hold UTF8. A connection that names no character set talks UNICODE_FSS, which holds
    // only 16-bit characters and, without a word, turns each one beyond them (an emoji, a rare CJK
    // ideograph) into another; in UTF8 every text reaches the file as typed.
    db.setConnectOptions(QStringLiteral("Database=%1;User=%2;Password=%3;ServerType=%4;Dialect=3;ClientLibrary=%5;"
                                        "ISC_DPB_LC_CTYPE=UTF8;")
                             .arg(databaseName, AdminUser, AdminPassword, QStringLiteral("1"),
                                  DataFolder::databaseClientLibrary()));
    if (!db.open()) {
        const QString engine = db.lastError().text();
        debugLine(engine);
        // The engine keeps the file to the one program that opened it first, and says so in its own
        // terms: an I/O error of a "lock" operation, or an engine instance it finds incompatible.
        if (engine.contains(QLatin1String("Database already opened with engine instance"))
            || engine.contains(QLatin1String("\"lock\" operation")))
            m_readFailure = tr("The office's database is already open in another Velloran window. Close it there, "
                               "or use that window.");
        return false;
    }
    // Every model below reads the columns of the current layout.
    SafeUpgrade upgrade(db);
    // The upgrade runs before any model reads, so every model sees the current columns. A file
    // from a later release gets the upgrader's own text as the message; any other failure gets
    // that text wrapped in a general message.
    if (!upgrade.run()) {
        m_readFailure = upgrade.madeByLaterRelease()
            ? upgrade.error()
            : tr("The database could not be brought up to date: %1").arg(upgrade.error());
        debugLine(m_readFailure);
        return false;
    }
    // Kept so that the caller can show what the upgrade changed.
    m_upgradeSummary = upgrade.summary();

    // Two shared queries on this connection. clearDatabase uses the first, and closeDatabase frees
    // both.
    m_query = new QSqlQuery(db);
    m_query2 = new QSqlQuery(db);

    const Qt::SortOrder Asc = Qt::AscendingOrder;
    const Qt::SortOrder Desc = Qt::DescendingOrder;

    // Models are built and read in a fixed order, and the first failure returns at once. The
    // models built before it stay alive until closeDatabase.
    m_ownersModel = newTableModel<SqlDoubleTableModel>(this, db, QStringLiteral("OWNERS"), 0, Asc);
    // Column positions in the OWNERS table that the model treats as numeric.
    m_ownersModel->doubleColumns() << 16 << 17 << 22;
    if (!selected(m_ownersModel, "failed to open owners table"))
        return false;

    m_setupModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("SETUP"), 0, Asc);
    if (!selected(m_setupModel, "failed to open SETUP table"))
        return false;

    m_mailModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("MAIL"), 0, Asc);
    if (!selected(m_mailModel, "failed to open MAIL table"))
        return false;

    m_lettersModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("LETTERS"), 0, Asc);
    if (!selected(m_lettersModel, "failed to open LETTERS table"))
        return false;

    m_tenantsModel = newTableModel<SqlTenantsModel>(this, db, QStringLiteral("TENANTS"), 0, Asc);
    if (!selected(m_tenantsModel, "failed to open tenants table"))
        return false;

    m_vehiclesModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("VEHICLES"), 0, Asc);
    if (!selected(m_vehiclesModel, "failed to open vehicles table"))
        return false;

    m_petsModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("PETS"), 0, Asc);
    if (!selected(m_petsModel, "failed to open pets table"))
        return false;

    m_occupantsModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("OCCUPANTS"), 0, Asc);
    if (!selected(m_occupantsModel, "failed to open occupants table"))
        return false;

    m_ccardsModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("CCARDS"), 0, Asc);
    if (!selected(m_ccardsModel, "failed to open ccards table"))
        return false;

    m_waitlistModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("WAITLIST"), 0, Asc);
    if (!selected(m_waitlistModel, "failed to open waitlist table"))
        return false;

    m_depositsModel = newTableModel<SqlDoubleTableModel>(this, db, QStringLiteral("DEPOSITS"), 0, Asc);
    m_depositsModel->doubleColumns() << 3;
    if (!selected(m_depositsModel, "failed to open DEPOSITS table"))
        return false;

    // Inner join: a building whose owner is gone is not listed.
    m_buildingsModel = newTableModel<QSqlDoubleRelationalTableModel>(this, db, QStringLiteral("BUILDINGS"), 0, Asc);
    m_buildingsModel->doubleColumns() << 13;
    // Column 17 holds the owner key; the model shows the owner's CODE in its place.
    m_buildingsModel->setRelation(17, QSqlRelation(QStringLiteral("OWNERS"), QStringLiteral("OID"), QStringLiteral("CODE")));
    if (!selected(m_buildingsModel, "failed to open BUILDINGS table"))
        return false;

    m_apartmentsModel = newTableModel<SqlDoubleTableModel>(this, db, QStringLiteral("APARTMENTS"), 0, Asc);
    m_apartmentsModel->doubleColumns() << 7;
    if (!selected(m_apartmentsModel, "failed to open APARTMENTS table"))
        return false;

    m_apartmentsQueryModel = new QSqlDoubleQueryModel(this);
    // The apartment list is a read-only join that is run at once. A failure shows up only as
    // lastError, so that is checked here.
    m_apartmentsQueryModel->setQuery(ApartmentsListQuery, db);
    m_apartmentsQueryModel->setDoubleColumn(12, 2);
    m_apartmentsQueryModel->setDoubleColumn(7, 4);
    if (m_apartmentsQueryModel->lastError().isValid()) {
        debugLine(QStringLiteral("failed to open APARTMENTS query"));
        return false;
    }

    // These three query models start empty and receive their statements elsewhere. closeDatabase
    // clears them but does not free them.
    m_selectQueryModel = new QSqlDoubleQueryModel(this);
    m_reportQueryModel = new ReportQueryModel(this);
    m_spareQueryModel = new QSqlDoubleQueryModel(this);

    // Left join: a bill whose frequency is gone is still listed, so that the clerk can give it another.
    m_recurModel = newTableModel<RecurModel>(this, db, QStringLiteral("RECUR"), 0, Asc, true);
    m_recurModel->doubleColumns() << 2 << 3 << 8;
    // Column 4 holds the frequency key and is shown as the frequency's NAME.
    m_recurModel->setRelation(4, QSqlRelation(QStringLiteral("FREQUENCY"), QStringLiteral("FREQID"), QStringLiteral("NAME")));
    if (!selected(m_recurModel, "failed to open RECUR table"))
        return false;

    m_categoriesModel = newTableModel<QUniversalSqlTableModel>(this, db, QStringLiteral("CATEGORIES"), 1, Asc);
    // Column 3 is shown through transTypeText, so 0 reads EXPENSE and any other value reads
    // INCOME.
    m_categoriesModel->converters().insert(3, &XDataSource::transTypeText);
    if (!selected(m_categoriesModel, "failed to open CATEGORIES table"))
        return false;

    m_agreementsModel = newTableModel<QSqlDoubleRelationalTableModel>(this, db, QStringLiteral("AGREEMENTS"), 0, Asc, true);
    m_agreementsModel->doubleColumns() << 3 << 4 << 5 << 6 << 17;
    m_agreementsModel->setRelation(7, QSqlRelation(QStringLiteral("FREQUENCY"), QStringLiteral("FREQID"), QStringLiteral("NAME")));
    if (!selected(m_agreementsModel, "failed to open AGREEMENTS table"))
        return false;

    m_leasesModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("LEASES"), 0, Asc);
    if (!selected(m_leasesModel, "failed to open LEASES table"))
        return false;

    m_vendorsModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("VENDORS"), 0, Asc);
    if (!selected(m_vendorsModel, "failed to open VENDORS table"))
        return false;

    m_maintenanceModel = newTableModel<QSqlDoubleRelationalTableModel>(this, db, QStringLiteral("MAINTENANCE"), 0, Asc, true);
    m_maintenanceModel->doubleColumns() << 6;
    m_maintenanceModel->setRelation(7, QSqlRelation(QStringLiteral("VENDORS"), QStringLiteral("VID"), QStringLiteral("NAME")));
    if (!selected(m_maintenanceModel, "failed to open MAINTENANCE table"))
        return false;

    m_equipmentModel = newTableModel<SqlDoubleTableModel>(this, db, QStringLiteral("EQUIPMENTS"), 0, Asc);
    m_equipmentModel->doubleColumns() << 7;
    if (!selected(m_equipmentModel, "failed to open EQUIPMENT table"))
        return false;

    m_todoModel = newTableModel<QUniversalSqlTableModel>(this, db, QStringLiteral("TODO"), 3, Desc);
    // Column 4 is shown through priorityText. The list is sorted on column 3, newest first.
    m_todoModel->converters().insert(4, &XDataSource::priorityText);
    if (!selected(m_todoModel, "failed to open TODO table"))
        return false;

    m_remindersModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("REMINDERS"), 3, Desc);
    if (!selected(m_remindersModel, "failed to open REMINDERS table"))
        return false;

    // No sort: the frequencies keep the order the database gives them.
    m_frequencyModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("FREQUENCY"), -1, Asc);
    if (!selected(m_frequencyModel, "failed to open FREQUENCY table"))
        return false;

    // Sorted on column 1, newest first. Column 2 shows the category name, and the left join keeps
    // entries whose category is gone.
    m_cashbookModel = newTableModel<QSqlDoubleRelationalTableModel>(this, db, QStringLiteral("CASHBOOK"), 1, Desc, true);
    m_cashbookModel->doubleColumns() << 4 << 5;
    m_cashbookModel->setRelation(2, QSqlRelation(QStringLiteral("CATEGORIES"), QStringLiteral("CATID"), QStringLiteral("NAME")));
    if (!deferred(m_cashbookModel, "failed to open CASHBOOK table"))
        return false;

    // The statement is not set here, so no rows are read. selectOnFirstUse runs CashbookListQuery
    // when a window first asks for the list, unless setCashbookListStatement ran first.
    m_cashbookQueryModel = new QSqlDoubleQueryModel(this);
    m_cashbookQueryModel->setDoubleColumn(3, 2);
    m_cashbookQueryModel->setDoubleColumn(4, 2);
    {
        // Prepared, not run: a statement the database refuses fails here all the same.
        QSqlQuery check(db);
        // Only preparing the statement lets the engine reject a bad one at open time without
        // reading the whole cash book.
        if (!check.prepare(CashbookListQuery)) {
            ReadFailure::report(check.lastError());
            debugLine(QStringLiteral("failed to open CASHBOOK query"));
            return false;
        }
    }

    m_usersModel = newTableModel<QSuperSqlTableModel>(this, db, QStringLiteral("USERS"), 1, Asc);
    if (!selected(m_usersModel, "failed to open USERS table"))
        return false;

    // Sorted on column 6, the charge's date. Column 2 holds the apartment key and is shown as the
    // suite.
    m_chargesModel = newTableModel<QSqlDoubleRelationalTableModel>(this, db, QStringLiteral("CHARGES"), 6, Asc, true);
    m_chargesModel->doubleColumns() << 4 << 5 << 7 << 8 << 9 << 10;
    m_chargesModel->setRelation(2, QSqlRelation(QStringLiteral("APARTMENTS"), QStringLiteral("APID"), QStringLiteral("SUITE")));
    if (!selected(m_chargesModel, "failed to open CHARGES table"))
        return false;

    m_transModel = newTableModel<SqlDoubleTableModel>(this, db, QStringLiteral("TRANS"), 1, Desc);
    m_transModel->doubleColumns() << 4 << 6 << 8 << 9 << 10 << 11;
    if (!deferred(m_transModel, "failed to open TRANS table"))
        return false;

    m_paymentsModel = newTableModel<SqlDoubleTableModel>(this, db, QStringLiteral("PAYMENTS"), 0, Asc);
    m_paymentsModel->doubleColumns() << 3;
    if (!selected(m_paymentsModel, "failed to open PAYMENTS table"))
        return false;

    // These three are the only models left unread at open time. Each is read when its getter is
    // first called.
    m_unselected = {m_cashbookModel, m_cashbookQueryModel, m_transModel};
    m_isOpen = true;
    return true;
}

QSqlDoubleRelationalTableModel *XDataSource::cashbookModel() const
{
    // The first call reads the table; later calls only return the model. The model is null if the
    // database is not open.
    selectOnFirstUse(m_cashbookModel);
    return m_cashbookModel;
}

QSqlDoubleQueryModel *XDataSource::cashbookQueryModel() const
{
    selectOnFirstUse(m_cashbookQueryModel);
    return m_cashbookQueryModel;
}

SqlDoubleTableModel *XDataSource::transModel() const
{
    selectOnFirstUse(m_transModel);
    return m_transModel;
}

void XDataSource::setCashbookListStatement(const QString &statement)
{
    // Taking the model out of the waiting list first means a later first use will not replace this
    // statement with the default list.
    m_unselected.removeOne(m_cashbookQueryModel);
    m_cashbookQueryModel->setQuery(statement, QSqlDatabase::database());
}

void XDataSource::refreshCashbookList()
{
    // Does nothing while the list has never been run, so an unread list is not read just to be
    // refreshed.
    if (!m_cashbookQueryModel || m_unselected.contains(m_cashbookQueryModel))
        return;
    // Runs the last statement again to fetch current rows, keeping whatever filter it had.
    m_cashbookQueryModel->setQuery(m_cashbookQueryModel->query().lastQuery(), QSqlDatabase::database());
}

void XDataSource::selectOnFirstUse(QSqlQueryModel *model) const
{
    // removeOne returns false when the model is not waiting, so each model is read at most once,
    // even if that read fails.
    if (!model || !m_unselected.removeOne(model))
        return;
    // Table models are read with select; a failure is only logged, and the model is returned
    // empty.
    if (auto *table = qobject_cast<QSqlTableModel *>(model)) {
        if (!table->select())
            debugLine(QStringLiteral("failed to open %1 table").arg(table->tableName()));
        return;
    }
    // The cash-book list is the only query model that waits, so it is the only one given a default
    // statement.
    if (model == m_cashbookQueryModel)
        m_cashbookQueryModel->setQuery(CashbookListQuery, QSqlDatabase::database());
}

QString XDataSource::lastErrorText() const
{
    // A file the engine opens may still fail on its first read, and the connection has no words for
    // that: the reason of the step that failed comes first.
    if (!m_readFailure.isEmpty())
        return m_readFailure;
    // The true argument opens the connection if it is closed before its error is read.
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), true).lastError().text();
}

bool XDataSource::reopenTables()
{
    // As when opening: the caller decides what the user sees.
    m_readFailure.clear();
    ReadFailure::Quiet quiet(&m_readFailure);
    // Closing and reopening the default connection drops any state the engine held for it before
    // the tables are read again.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    db.close();
    if (!db.open())
        return false;

    // Only these seven tables are read again; the other models keep the rows they already hold.
    const struct {
        QSqlTableModel *model;
        const char *failure;
    } models[] = {
        {m_ownersModel, "failed to open owners table"},
        {m_tenantsModel, "failed to open tenants table"},
        {m_vehiclesModel, "failed to open vehicles table"},
        {m_petsModel, "failed to open pets table"},
        {m_occupantsModel, "failed to open occupants table"},
        {m_ccardsModel, "failed to open ccards table"},
        {m_waitlistModel, "failed to open waitlist table"},
    };
    for (const auto &entry : models) {
        // A null model means the database was closed or never opened. That is logged and reported
        // as failure instead of being dereferenced.
        if (!entry.model) {
            debugLine(QString::fromLatin1(entry.failure));
            return false;
        }
        if (!selected(entry.model, entry.failure))
            return false;
    }
    return true;
}

void XDataSource::closeDatabase()
{
    // Query models are only cleared, so each drops its result and its hold on the connection while
    // the object itself stays.
    for (QSqlQueryModel *model : {static_cast<QSqlQueryModel *>(m_selectQueryModel),
                                  static_cast<QSqlQueryModel *>(m_reportQueryModel),
                                  static_cast<QSqlQueryModel *>(m_apartmentsQueryModel),
                                  static_cast<QSqlQueryModel *>(m_cashbookQueryModel)}) {
        if (model)
            model->clear();
    }
    // The shared queries and every table model hold on to the connection. They go before it does:
    // left behind, they would keep the removed connection alive and run on a detached database.
    const auto release = [](auto *&object) {
        delete object;
        object = nullptr;
    };
    release(m_query);
    release(m_query2);
    release(m_ownersModel);
    release(m_setupModel);
    release(m_mailModel);
    release(m_lettersModel);
    release(m_tenantsModel);
    release(m_vehiclesModel);
    release(m_petsModel);
    release(m_occupantsModel);
    release(m_ccardsModel);
    release(m_waitlistModel);
    release(m_depositsModel);
    release(m_buildingsModel);
    release(m_apartmentsModel);
    release(m_recurModel);
    release(m_categoriesModel);
    release(m_agreementsModel);
    release(m_leasesModel);
    release(m_vendorsModel);
    release(m_maintenanceModel);
    release(m_equipmentModel);
    release(m_todoModel);
    release(m_remindersModel);
    release(m_frequencyModel);
    release(m_cashbookModel);
    release(m_usersModel);
    release(m_chargesModel);
    release(m_transModel);
    release(m_paymentsModel);
    // The waiting list would otherwise point at freed models.
    m_unselected.clear();
    m_isOpen = false;
    {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

void XDataSource::clearDatabase()
{
    // Stops without changes when the database is not open (no shared query) or when no transaction
    // can be started.
    QSqlDatabase db = QSqlDatabase::database();
    if (!m_query || !db.transaction())
        return;

    // Tables whose rows survive a clear: settings, users, lookup lists and letters.
    static const QStringList keptTables = {
        QStringLiteral("cashbooktotals"), QStringLiteral("categories"), QStringLiteral("ccards"),
        QStringLiteral("filelevel"), QStringLiteral("frequency"),
        QStringLiteral("leases"), QStringLiteral("letters"), QStringLiteral("mail"),
        QStringLiteral("setup"), QStringLiteral("users"),
    };
    const auto kept = [](const QString &table) {
        // Table names holding '$' are the engine's own system tables and are never emptied. The
        // list is matched in both letter cases, so SETUP and setup are both kept.
        return table.contains(QLatin1Char('$')) || keptTables.contains(table.toLower())
               || keptTables.contains(table.toUpper());
    };

    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &table : tables) {
        debugLine(table);
        // The name of the first field of the table's primary key, empty when the table has none.
        const QString keyField = db.primaryIndex(table).fieldName(0);
        debugLine(keyField);
        if (kept(table))
            continue;
        m_query->clear();
        // A table without a key of its own (the days bills dealt with) has no placeholder rows.
        m_query->exec(keyField.isEmpty() ? QStringLiteral("delete from %1").arg(table)
                                         : QStringLiteral("delete from %1 where %2 > 0").arg(table, keyField));
        m_query->clear();
    }
    // Generators are reset only after the deletes are committed. A failed commit leaves the
    // counters as they were.
    if (!db.commit())
        return;

    for (const QString &table : tables) {
        debugLine(table);
        // Tables without a primary key have no generator of their own to reset.
        if (kept(table) || db.primaryIndex(table).isEmpty())
            continue;
        m_query->clear();
        // The generator name is formed as GEN_ followed by the table name and _ID, so after the
        // reset new rows are numbered again from 1.
        m_query->exec(QStringLiteral("SET GENERATOR GEN_%1_ID TO 0").arg(table));
        m_query->clear();
    }
}

void XDataSource::refreshBuildings()
{
    // Only emits the signal. Listeners decide what to read again.
    emit buildingsChanged();
}

QUniversalSqlTableModel *XDataSource::todoModel() const
{
    // The null case is logged, but the model is still returned, so callers must check for null.
    if (!m_todoModel)
        debugLine(QStringLiteral("todomodel is null"));
    return m_todoModel;
}

void XDataSource::loadUser(const QSqlRecord &user)
{
    // A permission counts as granted when its column holds any non-zero integer; a missing column
    // reads as 0, so the permission is denied.
    const auto granted = [&user](const char *column) {
        return user.value(QLatin1String(column)).toInt() != 0;
    };
    // Column 0 of the user record is taken as the user's key.
    setUserKey(user.value(0).toInt());
    setUserId(user.value(QStringLiteral("id")).toString());
    setUserFirstName(user.value(QStringLiteral("firstname")).toString());
    setUserLastName(user.value(QStringLiteral("lastname")).toString());
    setCanSetOptions(granted("progoptions"));
    setCanModifyUsers(granted("modusers"));
    setCanReceivePayments(granted("bill"));
    setCanVoidPayments(granted("voidtrans"));
    setCanManageTenants(granted("tenants"));
    setCanManageBuildings(granted("buildings"));
    setCanManageApartments(granted("apartments"));
    setCanUseCashbook(granted("cashbook"));
    setCanManageEquipment(granted("equipments"));
    setCanManageOwners(granted("owners"));
    setCanUseEmail(granted("email"));
    setCanViewReports(granted("reports"));
}

// ---- Office settings

void XDataSource::setMailPassword(const QString &scrambled)
{
    // The value arrives scrambled as stored in the setup table and is held in readable form.
    m_mailPassword = decryptPassword(scrambled);
}

QString XDataSource::encryptPassword(const QString &plain) const
{
    // A new scrambler is built for each call, always with the same key, so encryptPassword and
    // decryptPassword undo each other.
    Scrambler scrambler(MailPasswordKey);
    return scrambler.encryptText(plain);
}

QString XDataSource::decryptPassword(const QString &scrambled) const
{
    Scrambler scrambler(MailPasswordKey);
    return scrambler.decryptText(scrambled);
}

void XDataSource::loadSettings()
{
    // Does nothing before the database is open. Otherwise every property is replaced with what the
    // setup table holds.
    if (m_setupModel)
        applySettings(SettingsWriter(m_setupModel).read());
}

OfficeSettings XDataSource::settings() const
{
    OfficeSettings values;
    values.companyName = companyName();
    values.addressLine1 = addressLine1();
    values.addressLine2 = addressLine2();
    values.city = city();
    values.zipCode = zipCode();
    values.state = state();
    values.phone = phone();
    values.mobile = mobile();
    values.fax = fax();
    values.firstName = firstName();
    values.lastName = lastName();
    values.senderName = senderName();
    values.senderAddress = senderAddress();
    // The password leaves this object scrambled again, as the setup table stores it.
    values.scrambledPassword = encryptPassword(mailPassword());
    values.smtpServer = smtpServer();
    values.smtpPort = smtpPort();
    values.smtpUser = smtpUser();
    values.useTls = useTls();
    return values;
}

void XDataSource::applySettings(const OfficeSettings &values)
{
    setCompanyName(values.companyName);
    setAddressLine1(values.addressLine1);
    setAddressLine2(values.addressLine2);
    setCity(values.city);
    setZipCode(values.zipCode);
    setState(values.state);
    setPhone(values.phone);
    setMobile(values.mobile);
    setFax(values.fax);
    setFirstName(values.firstName);
    setLastName(values.lastName);
    setSenderName(values.senderName);
    setSenderAddress(values.senderAddress);
    // setMailPassword unscrambles it, so settings followed by applySettings gives back the same
    // password.
    setMailPassword(values.scrambledPassword);
    setSmtpServer(values.smtpServer);
    setSmtpPort(values.smtpPort);
    setSmtpUser(values.smtpUser);
    setUseTls(values.useTls);
}

bool XDataSource::writeSettings()
{
    // Returns false without writing when the setup model is missing, that is, when the database is
    // not open.
    return m_setupModel && SettingsWriter(m_setupModel).write(settings());
}

// ---- Row and SQL utilities

bool XDataSource::insertRow(QSqlTableModel *model, int row)
{
    // The row is written straight to the database with its own statement instead of the model's
    // submit.
    return writePlain(model, row, QSqlDriver::InsertStatement);
}

bool XDataSource::updateRow(QSqlTableModel *model, int row)
{
    // An unchanged row counts as written without running a statement, and lastWriteFailure keeps
    // whatever the previous write left.
    return !hasPendingChange(model, row) || writePlain(model, row, QSqlDriver::UpdateStatement);
}

bool XDataSource::deleteRow(QSqlTableModel *model, int row)
{
    return deletePlain(model, row);
}

bool XDataSource::insertRelationalRow(QSqlTableModel *model, int row)
{
    return writeRelational(model, row, QSqlDriver::InsertStatement);
}

bool XDataSource::updateRelationalRow(QSqlTableModel *model, int row)
{
    // As in updateRow, an unchanged row is not written.
    return !hasPendingChange(model, row) || writeRelational(model, row, QSqlDriver::UpdateStatement);
}

bool XDataSource::deleteRelationalRow(QSqlRelationalTableModel *model, int row)
{
    // Deleting uses the row record, keyed on its first field, just as for a plain table.
    return deletePlain(model, row);
}

QString XDataSource::lastWriteError()
{
    // Empty after a successful write; otherwise the engine's reason for the last failed write.
    return lastWriteFailure;
}

QString XDataSource::toSqlDate(const QDate &date)
{
    // Always four-digit year, then two-digit month and day, separated by dashes.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

bool XDataSource::setFieldValue(QSqlTableModel *model, const QString &field, int row, const QVariant &value)
{
    // The column is looked up by field name. An unknown name gives -1, an invalid index, and
    // setData then returns false.
    return model->setData(model->index(row, model->fieldIndex(field)), value, Qt::EditRole);
}

bool XDataSource::setCellValue(QAbstractItemModel *model, int column, int row, const QVariant &value)
{
    // Works with any item model, using column and row positions as given.
    return model->setData(model->index(row, column), value, Qt::EditRole);
}

bool XDataSource::isValidEmail(const QString &address)
{
    static const QRegularExpression pattern(QStringLiteral("^(.+)@(.+).(.+)$"));
    return pattern.match(address).hasMatch();
}

QString XDataSource::priorityText(const QVariant &code)
{
    // Code 1 reads LOW and code 3 reads HIGH. Every other value, including 2 and a null, reads
    // NORMAL.
    switch (code.toInt()) {
    case 1:
        return tr("LOW");
    case 3:
        return tr("HIGH");
    default:
        return tr("NORMAL");
    }
}

QString XDataSource::transTypeText(const QVariant &code)
{
    // Only 0 reads EXPENSE. Any other number reads INCOME, and so does a value that is not a
    // number... no: a null or non-numeric value converts to 0 and reads EXPENSE.
    return code.toInt() == 0 ? tr("EXPENSE") : tr("INCOME");
}
