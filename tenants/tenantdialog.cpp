/*
 * Edits one tenant row through a mapper, along with three sub-lists of vehicles, pets and
 * occupants. These live in shared models filtered by the tenant's key. A new tenant has its key
 * drawn from GEN_TENANTS_ID as the dialog opens, so that sub rows added before OK can refer to it.
 * Each sub row is written as soon as its own editor is accepted, while the tenant row waits for
 * the tenant's OK. Period, account type, birth date and card expiry reach their columns through
 * converted mappings. accept validates the fields in turn before acceptRecord, and afterSubmit
 * adds a waitlist row when the box is ticked.
 */
#include "tenants/tenantdialog.h"
#include "ui_tenantdialog.h"
#include "base/debuglog.h"

#include "datahub/listformbase.h"
#include "datahub/msgbox.h"
#include "datahub/qsupersqltablemodel.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "tenants/occupantdialog.h"
#include "tenants/petdialog.h"
#include "tenants/vehicledialog.h"

#include <QDataWidgetMapper>
#include <QDebug>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QStringListModel>

namespace {
// Columns handled outside the plain mappings below.
const int CardExpiryColumn = 14;
const int BirthDateColumn = 15;
const int IncomeColumn = 23;
const int PeriodColumn = 24;
const int AccountTypeColumn = 28;

// A month of one or two digits, a slash, then two year digits. For example, "7/26" reads as month
// 7 of 2026. The validator checks the whole text, and parseCardExpiry anchors the pattern itself.
const char *const CardExpiryPattern = "(\\d?\\d)(?:/)(\\d{2})";

// What an empty expiry is stored as.
QDate noCardExpiry()
{
    return QDate(2000, 1, 1);
}
}

TenantDialog::TenantDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::TenantDialog)
    , periodModel(new QStringListModel(this))
    , row(row)
{
    ui->setupUi(this);
    setWindowTitle(tr("Tenant Form"));

    // While typing, the validator lets through partial input, so accept parses the field once
    // more.
    ui->lineEdit_23->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QLatin1String(CardExpiryPattern)), this));

    SqlTenantsModel *model = dataSource->tenantsModel();
    QDataWidgetMapper *map = createMapper(model);
    // The card type is stored as its text: one since taken off the list stays as the tenant has it.
    offerTextChoices(ui->comboBox, dataSource->ccardsModel(), 1);
    // general[i] maps to column i + 1, which covers columns 1 through 11.
    QLineEdit *const general[] = {ui->lineEdit,   ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4,  ui->lineEdit_5,
                                  ui->lineEdit_6, ui->lineEdit_7, ui->lineEdit_8, ui->lineEdit_9,  ui->lineEdit_10,
                                  ui->lineEdit_11};
    for (int i = 0; i < 11; ++i)
        map->addMapping(general[i], i + 1);
    map->addMapping(ui->comboBox, 12);
    map->addMapping(ui->lineEdit_22, 13);
    map->addMapping(ui->lineEdit_17, 16);
    map->addMapping(ui->lineEdit_14, 17);
    map->addMapping(ui->lineEdit_13, 18);
    map->addMapping(ui->lineEdit_15, 19);
    map->addMapping(ui->checkBox, 20);
    map->addMapping(ui->textEdit, 21, "plainText");
    map->addMapping(ui->textEdit_2, 22, "plainText");
    map->addMapping(ui->lineEdit_24, IncomeColumn);
    map->addMapping(ui->lineEdit_26, 25);
    map->addMapping(ui->lineEdit_27, 26);
    map->addMapping(ui->lineEdit_28, 27);
    map->addMapping(ui->lineEdit_18, 29);
    map->addMapping(ui->lineEdit_19, 30);
    map->addMapping(ui->lineEdit_20, 31);
    map->addMapping(ui->lineEdit_12, 33);
    map->setCurrentIndex(row);

    openingId = ui->lineEdit->text().trimmed();
    // The combo index is what is stored in PeriodColumn (0 week, 1 month, 2 year), so reordering
    // this list changes what stored values mean.
    periodModel->setStringList({tr("Week"), tr("Month"), tr("Year")});
    ui->comboBox_2->setModel(periodModel);

    const QSqlRecord record = model->record(row);
    QDate expiry = Today::date();
    // Defaults used for a new tenant; the birth text is replaced with today once a key is drawn
    // below.
    QDate birth = Today::date().addYears(-150);
    if (isNewRecord()) {
        // A new tenant is offered the first card type, as the list stands.
        if (ui->comboBox->currentIndex() < 0 && ui->comboBox->count() > 0)
            ui->comboBox->setCurrentIndex(0);
        // A new tenant starts at Month and at the account type stored as 1.
        ui->comboBox_2->setCurrentIndex(1);
        ui->radioButton->setChecked(true);
    } else {
        ui->comboBox_2->setCurrentIndex(record.value(PeriodColumn).toInt());
        if (record.value(AccountTypeColumn).toInt() == 1)
            ui->radioButton->setChecked(true);
        else
            ui->radioButton_2->setChecked(true);
        expiry = record.value(CardExpiryColumn).toDate();
        birth = record.value(BirthDateColumn).toDate();
    }
    // An expiry outside the years the field takes is shown as it is stored, and kept unless retyped.
    const bool expiryShown = !expiry.isValid() || expiry == noCardExpiry() || !cardExpiryText(expiry).isEmpty();
    ui->lineEdit_23->setText(expiryShown ? cardExpiryText(expiry)
                                         : QStringLiteral("%1/%2").arg(expiry.month()).arg(expiry.year()));
    ui->lineEdit_16->setText(ShortDate::toText(birth));

    // Each list is given its shown columns and their widths by position; -1 keeps a column's
    // default width.
    setUpSubTable(vehicles(), {2, 3, 4}, {150, 150, 150});
    setUpSubTable(pets(), {2, 3}, {150, 400});
    dataSource->occupantsModel()->setHeaderData(5, Qt::Horizontal, tr("Date of Birth"), Qt::EditRole);
    setUpSubTable(occupants(), {2, 3, 4, 5, 6}, {150, 150, -1, -1, 300});

    // An existing tenant's key is read from column 0; key stays unset if giveKey fails for a new
    // tenant.
    if (!record.isNull(0)) {
        key = record.value(0).toInt();
        qCDebug(velloranLog) << "tid:" << key;
    } else if (giveKey(QStringLiteral("GEN_TENANTS_ID"))) {
        // Drawn now rather than on OK, since the vehicles, pets and occupants entered meanwhile need it.
        key = recordKey().toInt();
        ui->lineEdit_16->setText(ShortDate::toText(Today::date()));
    }
    // With no key this shows no rows, rather than whatever another tenant left in the shared models.
    showRowsOfTenant(pets());
    showRowsOfTenant(occupants());
    showRowsOfTenant(vehicles());
    // The period is stored as the combo index, and the account type as 1 for the first radio
    // button and 0 otherwise.
    mapConverted({ui->comboBox_2}, PeriodColumn, [this] { return ui->comboBox_2->currentIndex(); });
    mapConverted({ui->radioButton, ui->radioButton_2}, AccountTypeColumn,
                 [this] { return ui->radioButton->isChecked() ? 1 : 0; });
    mapDate(ui->lineEdit_16, BirthDateColumn);
    // An empty expiry is stored as a date of its own; accept refuses one it cannot read.
    mapConverted({ui->lineEdit_23}, CardExpiryColumn, [this] {
        QString text = ui->lineEdit_23->text().trimmed();
        QDate expiry = noCardExpiry();
        if (!text.isEmpty())
            parseCardExpiry(expiry, text);
        return expiry;
    });
    ui->lineEdit->setFocus();
}

TenantDialog::~TenantDialog()
{
    delete ui;
}

bool TenantDialog::parseCardExpiry(QDate &date, QString &text)
{
    // The caller's text is trimmed in place.
    text = text.trimmed();
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QLatin1String(CardExpiryPattern)));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    // The year is 2000 plus the two digits. A month of 0 or 13 makes the QDate invalid, and `date`
    // is then left as it was.
    const QDate parsed(2000 + match.captured(2).toInt(), match.captured(1).toInt(), 1);
    if (!parsed.isValid())
        return false;
    date = parsed;
    return true;
}

QString TenantDialog::cardExpiryText(const QDate &date)
{
    // Two digits for the year, so that what is shown is what the field accepts back.
    if (!date.isValid() || date == noCardExpiry() || date.year() < 2000 || date.year() > 2099)
        return QString();
    return QStringLiteral("%1/%2").arg(date.month()).arg(date.year() - 2000, 2, 10, QLatin1Char('0'));
}

void TenantDialog::accept()
{
    // With no key, no tenant row or sub row can be tied to this tenant.
    if (!haveKey())
        return;
    qCDebug(velloranLog) << "Check 11";

    trimTouched({ui->lineEdit, ui->lineEdit_13});
    const QString id = ui->lineEdit->text().trimmed();
    if (!requireText(id, tr("The ID/CODE field cannot be blank")))
        return;
    qCDebug(velloranLog) << "Check 12";

    const QString email = ui->lineEdit_13->text().trimmed();
    // An empty email is allowed.
    if (!email.isEmpty() && !XDataSource::isValidEmail(email)) {
        MsgBox::information(this, tr("Enter a valid email address"));
        return;
    }
    qCDebug(velloranLog) << "Check 14";

    const QDate birth = ShortDate::fromText(ui->lineEdit_16->text());
    // The birth date is checked only once the clerk has edited the field.
    if (touched(ui->lineEdit_16) && !birth.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("Enter a valid date of birth!")));
        return;
    }
    qCDebug(velloranLog) << "Check 15";

    QString expiryText = ui->lineEdit_23->text().trimmed();
    QDate expiry = noCardExpiry();
    // An empty expiry is allowed and stands for no card.
    if (touched(ui->lineEdit_23) && !expiryText.isEmpty() && !parseCardExpiry(expiry, expiryText)) {
        MsgBox::information(this, tr("Enter a valid credit card expiry date!"));
        return;
    }
    qCDebug(velloranLog) << "Check 13";

    // Case matters: changing only the case of one's own ID/code is no clash.
    if (id != openingId
        && !requireUnique(QStringLiteral("select id from tenants where id = ?"), id,
                          tr("The ID/CODE that you have entered already exists. Enter a new ID/CODE")))
        return;
    qCDebug(velloranLog) << "Check 1";

    if (!ui->lineEdit_24->check())
        return;
    acceptRecord(QStringLiteral("GEN_TENANTS_ID"));
}

bool TenantDialog::afterSubmit()
{
    // A waitlist row is added only when the box is ticked and the tenant has none yet. The result
    // is false only when the insert fails.
    QSuperSqlTableModel *waitlist = dataSource()->waitlistModel();
    waitlist->setFilter(QStringLiteral("TID=%1").arg(key));
    waitlist->select();
    if (waitlist->rowCount() > 0 || !ui->checkBox_2->isChecked())
        return true;
    QSqlQuery *query = dataSource()->query();
    query->clear();
    query->prepare(QStringLiteral("insert into waitlist (tid) values (?)"));
    query->addBindValue(key);
    const bool written = query->exec();
    qCDebug(velloranLog) << "rows Affected:" << query->numRowsAffected();
    if (!written)
        qCDebug(velloranLog) << query->lastError().text();
    query->clear();
    if (!written) {
        MsgBox::information(this, tr("Unable to submit data"));
        return false;
    }
    return true;
}

// SubTable pairs a shared model with its view and the message shown when no row is selected. These
// three builders create one for each call.
TenantDialog::SubTable TenantDialog::vehicles() const
{
    return {dataSource()->vehiclesModel(), ui->tableView, tr("You haven't selected any vehicle")};
}

TenantDialog::SubTable TenantDialog::pets() const
{
    return {dataSource()->petsModel(), ui->tableView_2, tr("You haven't selected any pet")};
}

TenantDialog::SubTable TenantDialog::occupants() const
{
    return {dataSource()->occupantsModel(), ui->tableView_3, tr("You haven't selected any record")};
}

void TenantDialog::setUpSubTable(const SubTable &table, const QList<int> &shown, const QList<int> &widths)
{
    table.view->setModel(table.model);
    ListFormBase::showOnlyColumns(table.view, shown);
    ListFormBase::setupListView(table.view);
    // Widths are paired with shown columns by position; extra entries on either side are ignored.
    for (int i = 0; i < shown.size() && i < widths.size(); ++i)
        if (widths.at(i) > 0)
            table.view->setColumnWidth(shown.at(i), widths.at(i));
}

bool TenantDialog::haveKey()
{
    // key stays negative until a row is read or a key is drawn.
    if (key >= 0)
        return true;
    MsgBox::information(this, tr("database error"));
    return false;
}

void TenantDialog::showRowsOfTenant(const SubTable &table)
{
    // The filter is set again on each call because the models are shared with other tenants'
    // editors.
    table.model->setFilter(QStringLiteral("TID = %1").arg(key));
    table.model->select();
    // The tenant's editor holds a transaction open: all the rows are read before its commit.
    RowSubmission::readRestInTransaction(table.model);
}

bool TenantDialog::currentSubRow(const SubTable &table, int &subRow)
{
    // subRow is set only when a row is selected.
    const QModelIndex current = table.view->currentIndex();
    if (!current.isValid()) {
        MsgBox::information(this, table.noneSelected);
        return false;
    }
    subRow = current.row();
    return true;
}

template <class Editor>
void TenantDialog::editSubRow(const SubTable &table, bool add)
{
    if (!haveKey())
        return;
    // An added row goes after the last one, while an edited row takes the view's current row.
    int subRow = table.model->rowCount();
    if (add) {
        if (!table.model->insertRows(subRow, 1)) {
            MsgBox::information(this, tr("Unable to add new record"));
            return;
        }
    } else if (!currentSubRow(table, subRow)) {
        return;
    }
    // VehicleDialog, PetDialog and OccupantDialog all take the model, the row, the tenant key and
    // the parent.
    Editor editor(table.model, subRow, key, this);
    if (editor.exec() != QDialog::Accepted) {
        // A new row goes again; a stored one keeps what it holds.
        table.model->revertRow(subRow);
        return;
    }
    // A stored row the clerk left as it was is not written again.
    if (!add && !table.model->isDirty())
        return;
    // The sub row is written now, without waiting for the tenant's OK. The rows are read again
    // whether or not the write succeeded, so the view shows what is stored.
    const bool written =
        add ? XDataSource::insertRow(table.model, subRow) : XDataSource::updateRow(table.model, subRow);
    showRowsOfTenant(table);
    table.view->setCurrentIndex(table.model->index(subRow, 0));
    if (!written)
        MsgBox::information(this, add ? tr("Unable to add new record") : tr("Unable to submit data"));
}

void TenantDialog::deleteSubRow(const SubTable &table)
{
    if (!haveKey())
        return;
    // -1 means nothing was selected or the clerk declined.
    const int row = ListFormBase::confirmDeleteOfCurrentRow(this, table.view);
    if (row < 0)
        return;
    qCDebug(velloranLog) << "Delete Record";
    // The rows are read again even when the delete fails.
    const bool deleted = XDataSource::deleteRow(table.model, row);
    showRowsOfTenant(table);
    if (!deleted)
        MsgBox::information(this, tr("Unable to delete record"));
}

// ---- Vehicles

void TenantDialog::on_pushButton_clicked()
{
    // Each sub-list has four actions: add, edit, double-click to edit, and delete. All of them go
    // through editSubRow or deleteSubRow.
    editSubRow<VehicleDialog>(vehicles(), true);
}

void TenantDialog::on_pushButton_2_clicked()
{
    editSubRow<VehicleDialog>(vehicles(), false);
}

void TenantDialog::on_tableView_doubleClicked(const QModelIndex &)
{
    editSubRow<VehicleDialog>(vehicles(), false);
}

void TenantDialog::on_pushButton_3_clicked()
{
    deleteSubRow(vehicles());
}

// ---- Pets

void TenantDialog::on_pushButton_4_clicked()
{
    // The pet buttons follow the same order as the vehicle buttons.
    editSubRow<PetDialog>(pets(), true);
}

void TenantDialog::on_pushButton_5_clicked()
{
    editSubRow<PetDialog>(pets(), false);
}

void TenantDialog::on_tableView_2_doubleClicked(const QModelIndex &)
{
    editSubRow<PetDialog>(pets(), false);
}

void TenantDialog::on_pushButton_6_clicked()
{
    deleteSubRow(pets());
}

// ---- Occupants

void TenantDialog::on_pushButton_7_clicked()
{
    // The occupant buttons follow the same order, with OccupantDialog as the editor.
    editSubRow<OccupantDialog>(occupants(), true);
}

void TenantDialog::on_pushButton_8_clicked()
{
    editSubRow<OccupantDialog>(occupants(), false);
}

void TenantDialog::on_tableView_3_doubleClicked(const QModelIndex &)
{
    editSubRow<OccupantDialog>(occupants(), false);
}

void TenantDialog::on_pushButton_9_clicked()
{
    // A deleted occupant leaves the list once the rows are read again.
    deleteSubRow(occupants());
}
