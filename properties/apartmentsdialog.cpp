/*
 * Edits one row of the shared apartments model through a widget mapper. The constructor maps
 * widgets to columns, shows the stored tenant's names, and gives a new row its building and no
 * tenant. The tenant column changes only through setNonClerkValue, from the clear button or
 * pickTenant, and both refuse first when agreementForbidsTenantChange objects. accept checks the
 * suite, the money fields and the counts, then acceptRecord writes the model row and the key is
 * kept for apartmentId.
 */
#include "properties/apartmentsdialog.h"
#include "ui_apartmentsdialog.h"
#include "datahub/rowlookup.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"
#include "properties/seltenantdialog.h"
#include "base/debuglog.h"

#include <QDataWidgetMapper>
#include <QDebug>
#include <QIntValidator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

ApartmentsDialog::ApartmentsDialog(XDataSource *dataSource, int row, int ownerId, int buildingId, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::ApartmentsDialog)
    , row(row)
    , buildingId(buildingId)
{
    Q_UNUSED(ownerId)
    ui->setupUi(this);
    setWindowTitle(tr("Apartments Dialog"));
    ui->lineEdit->setFocus();

    SqlDoubleTableModel *model = dataSource->apartmentsModel();
    QDataWidgetMapper *map = createMapper(model);
    // Stored as they stand, so not translated; one stored outside the list is kept as it is.
    offerFixedChoices(ui->comboBox, {"Damaged", "Leasing", "Moved", "Normal", "Renovated", "Renting", "Repaired",
                                     "Reserved", "Sub-Leasing"});
    offerFixedChoices(ui->comboBox_2, {"Regular", "Temporary", "Show Suite"});
    map->addMapping(ui->lineEdit, 3);
    map->addMapping(ui->lineEdit_2, 7);
    map->addMapping(ui->lineEdit_3, 4);
    map->addMapping(ui->lineEdit_4, 5);
    map->addMapping(ui->lineEdit_5, 6);
    map->addMapping(ui->lineEdit_11, 22);
    map->addMapping(ui->lineEdit_10, 23);
    map->addMapping(ui->lineEdit_12, 24);
    map->addMapping(ui->lineEdit_9, 25);
    map->addMapping(ui->comboBox, 27);
    map->addMapping(ui->comboBox_2, 26);
    map->addMapping(ui->lineEdit_15, 28);
    map->addMapping(ui->lineEdit_16, 29);
    map->addMapping(ui->notes, 30);
    const QList<QPair<QCheckBox *, int>> features = {
        {ui->checkBox, 8},     {ui->checkBox_2, 15},  {ui->checkBox_3, 16},  {ui->checkBox_4, 9},
        {ui->checkBox_5, 17},  {ui->checkBox_6, 10},  {ui->checkBox_7, 18},  {ui->checkBox_8, 11},
        {ui->checkBox_9, 19},  {ui->checkBox_10, 12}, {ui->checkBox_11, 20}, {ui->checkBox_12, 13},
        {ui->checkBox_13, 21}, {ui->checkBox_14, 14},
    };
    for (const auto &feature : features)
        map->addMapping(feature.first, feature.second);
    // Square footage is kept to four places.
    ui->lineEdit_3->setDecimals(4);
    // The mapper fills the widgets only from here on, so loadedSuite below reads the row's stored
    // suite rather than an empty field.
    map->setCurrentIndex(row);

    auto *count = new QIntValidator(this);
    count->setBottom(0);
    ui->lineEdit_4->setValidator(count);
    ui->lineEdit_5->setValidator(count);

    // Kept so that accept checks uniqueness only for a changed suite: an edited "12B" still named
    // "12B" would otherwise find its own row and be refused.
    loadedSuite = ui->lineEdit->text().trimmed();

    // Read through QSqlTableModel::data with EditRole, so the value stored in the row is seen. A
    // null means no tenant.
    const QVariant tenant = model->QSqlTableModel::data(model->index(row, 1), Qt::EditRole);
    if (tenant.isNull()) {
        // A new apartment is let to no one; a stored one that names none is left so.
        if (isNewRecord())
            setNonClerkValue(1, -1);
    } else {
        QSqlQuery *query = dataSource->query();
        query->clear();
        query->exec(QStringLiteral("select firstname, lastname, company from tenants where tid =%1").arg(tenant.toInt()));
        // When no tenant row has that key, the three name fields stay blank.
        if (query->first()) {
            ui->lineEdit_7->setText(query->value(QStringLiteral("company")).toString());
            ui->lineEdit_6->setText(query->value(QStringLiteral("firstname")).toString());
            ui->lineEdit_8->setText(query->value(QStringLiteral("lastname")).toString());
        }
        query->clear();
    }
    // A new row takes its building from the caller, and "Normal" and the first type as its
    // defaults; a stored row keeps what the mapper showed.
    if (isNewRecord()) {
        setNonClerkValue(2, buildingId);
        ui->comboBox->setCurrentIndex(ui->comboBox->findText(QStringLiteral("Normal")));
        ui->comboBox_2->setCurrentIndex(0);
    }
}

ApartmentsDialog::~ApartmentsDialog()
{
    delete ui;
}

// Returns true, after telling the clerk, when the tenant may not be changed.
bool ApartmentsDialog::agreementForbidsTenantChange()
{
    const QSqlRecord record = dataSource()->apartmentsModel()->record(row);
    const QVariant agreement = record.value(QStringLiteral("agreeid"));
    // Column 0 is the key, which a new row does not have yet, so a new row is never refused. A
    // stored row is refused unless agreeid is exactly -1: agreeid 5 is refused, -1 is allowed, and
    // a null agreeid is refused.
    if (!record.isNull(0) && (agreement.isNull() || agreement.toInt() != -1)) {
        MsgBox::information(this, tr("A rental agreement exists. First delete it and then try again!"));
        return true;
    }
    return false;
}

void ApartmentsDialog::on_pushButton_3_clicked()
{
    if (agreementForbidsTenantChange())
        return;
    // -1 is the same "no tenant" value that the constructor gives a new row.
    setNonClerkValue(1, -1);
    ui->lineEdit_7->clear();
    ui->lineEdit_6->clear();
    ui->lineEdit_8->clear();
}

void ApartmentsDialog::on_pushButton_2_clicked()
{
    pickTenant(false);
}

void ApartmentsDialog::on_pushButton_clicked()
{
    pickTenant(true);
}

void ApartmentsDialog::pickTenant(bool fromWaitingList)
{
    if (agreementForbidsTenantChange())
        return;
    SelTenantDialog picker(dataSource(), fromWaitingList, this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const int tenant = picker.tenantId();

    QSqlQuery *query = dataSource()->query();
    // Any apartment that already holds the tenant counts, including this one. A failed lookup is
    // refused instead of being treated as not found.
    const RowLookup::Result assigned
        = RowLookup::find(query, QStringLiteral("select tid from apartments where tid = ?"), {tenant});
    if (assigned == RowLookup::Failed) {
        RowLookup::refuse(this);
        return;
    }
    if (assigned == RowLookup::Found) {
        MsgBox::information(this, tr("The tenant has already been assigned to another apartment"));
        return;
    }

    if (fromWaitingList) {
        // The removal stands even when this editor is cancelled. The apartments page runs the editor
        // inside a transaction of its own, with nothing written in it yet: the removal is committed in
        // it, and a fresh transaction is left open for the page to commit or roll back.
        QSqlDriver *driver = QSqlDatabase::database().driver();
        const bool callerTransaction = !driver->beginTransaction();
        query->clear();
        const bool removed = query->exec(QStringLiteral("delete from waitlist where tid=%1").arg(tenant));
        if (!removed)
            qCDebug(velloranLog) << query->lastError().text();
        query->clear();
        // The commit is tried only once the delete has succeeded. Otherwise whichever transaction
        // is open is rolled back, the caller's included, and the caller then gets a fresh one
        // below.
        const bool committed = removed && driver->commitTransaction();
        if (!committed)
            driver->rollbackTransaction();
        if (callerTransaction)
            driver->beginTransaction();
        if (!committed) {
            MsgBox::information(this, tr("Error committing transaction"));
            return;
        }
    }

    ui->lineEdit_6->setText(picker.firstName());
    ui->lineEdit_7->setText(picker.company());
    ui->lineEdit_8->setText(picker.lastName());
    // The names come from the picker and only the key goes into the row, so the fields stay as
    // they are until the page writes it.
    setNonClerkValue(1, tenant);
}

void ApartmentsDialog::accept()
{
    trimTouched({ui->lineEdit});
    const QString suite = ui->lineEdit->text().trimmed();
    if (!requireText(suite, tr("The 'Apt/Suite #' field cannot be blank")))
        return;
    if (suite != loadedSuite
        && !requireUnique(QStringLiteral("select suite from apartments where suite = ?"), suite,
                          tr("The Apt/Suite # that you have entered already exists. Enter a new one")))
        return;
    // The money fields are checked before the counts, so the clerk sees one message at a time, in
    // field order.
    if (!MoneyField::checkAll({ui->lineEdit_2, ui->lineEdit_3}) || !requireCount(ui->lineEdit_4, tr("# Bedrooms"))
        || !requireCount(ui->lineEdit_5, tr("# Bathrooms")))
        return;
    // The key is kept only when the row was accepted; otherwise apartmentId() stays -1.
    if (acceptRecord(QStringLiteral("GEN_APARTMENTS_ID")))
        apartmentKey = recordKey().toInt();
}
