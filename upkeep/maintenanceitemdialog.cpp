/*
 * Edits one maintenance entry through a widget mapper on the shared maintenance model. Type,
 * status and priority use fixed choice lists, and the vendor list is drawn from the model's
 * relation on column 7. The constructor fills the lists before mapping so each combo can show the
 * stored value, then sets the three dates from the record or from today. accept checks the cost
 * and dates, asks before reusing an invoice number, and then calls acceptRecord.
 */
#include "upkeep/maintenanceitemdialog.h"
#include "ui_maintenanceitemdialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"

#include <QComboBox>
#include <QDataWidgetMapper>
#include <QSqlRecord>
#include <QStringListModel>

MaintenanceItemDialog::MaintenanceItemDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::MaintenanceItemDialog)
    , row(row)
    , typeModel(new QStringListModel(this))
    , statusModel(new QStringListModel(this))
    , priorityModel(new QStringListModel(this))
{
    ui->setupUi(this);
    setWindowTitle(tr("Maintenance Log Form"));

    QSqlDoubleRelationalTableModel *model = dataSource->maintenanceModel();
    // The record is read before the mapper is set up and is used only for the three dates of a
    // stored entry.
    const QSqlRecord record = model->record(row);
    QDataWidgetMapper *map = createMapper(model);
    // An entry keeps each of its choices until the clerk picks another: a vendor deleted since stays
    // the vendor of the jobs he did. A new entry may name no vendor.
    keepStoredChoices();
    offerRelationChoices(ui->vendor, model, 7, tr("(no vendor)"));

    priorityModel->setStringList({tr("HIGH"), tr("NORMAL"), tr("LOW")});
    ui->priority->setModel(priorityModel);
    statusModel->setStringList({tr("OPEN"), tr("RESOLVED"), tr("CLOSED"), tr("POSTPONED")});
    ui->status->setModel(statusModel);
    typeModel->setStringList({tr("REPAIR"), tr("INCIDENT"), tr("REGULAR MAINTENANCE"), tr("CHECKUP"),
                              tr("METER READING"), tr("OTHER")});
    ui->type->setModel(typeModel);

    map->addMapping(ui->descr, 2);
    map->addMapping(ui->type, 3);
    map->addMapping(ui->status, 4);
    map->addMapping(ui->priority, 5);
    map->addMapping(ui->cost, 6);
    map->addMapping(ui->vendor, 7);
    map->addMapping(ui->notes, 8, "plainText");
    map->addMapping(ui->invoicenum, 11);
    map->setCurrentIndex(row);
    // The model shows a missing cost as 0.00; the user is to type one.
    if (model->QSqlRelationalTableModel::data(model->index(row, 6), Qt::EditRole).isNull())
        ui->cost->clear();
    // A new entry starts on each list's first entry, and OK stores it.
    if (isNewRecord()) {
        for (QComboBox *combo : {ui->type, ui->status, ui->priority, ui->vendor})
            combo->setCurrentIndex(0);
    }

    // This is read after mapping, so it holds the stored number. accept asks about duplicates only
    // when the user changes it to a different non-empty value.
    loadedInvoiceNumber = ui->invoicenum->text().trimmed();

    QDate entered = Today::date();
    QDate invoiced = entered;
    QDate completed = entered;
    if (!isNewRecord()) {
        entered = record.value(QStringLiteral("ldate")).toDate();
        invoiced = record.value(QStringLiteral("invdate")).toDate();
        completed = record.value(QStringLiteral("compdate")).toDate();
    }
    ui->date->setText(ShortDate::toText(entered));
    ui->invdate->setText(ShortDate::toText(invoiced));
    ui->completed->setText(ShortDate::toText(completed));
    // Each date field gets its text before it is tied to its column: 1 is the entry date, 9 the
    // invoice date and 10 the completion date.
    mapDate(ui->date, 1);
    mapDate(ui->invdate, 9);
    mapDate(ui->completed, 10);
    ui->date->setFocus();
}

MaintenanceItemDialog::~MaintenanceItemDialog()
{
    delete ui;
}

void MaintenanceItemDialog::accept()
{
    if (!ui->cost->check(tr("The cost field cannot be blank")))
        return;
    const QDate entered = ShortDate::fromText(ui->date->text());
    const QDate invoiced = ShortDate::fromText(ui->invdate->text());
    const QDate completed = ShortDate::fromText(ui->completed->text());
    // Any one invalid date stops the dialog, so acceptRecord is reached only with three valid
    // dates.
    if (!entered.isValid() || !invoiced.isValid() || !completed.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("The dates you have enetered are not valid!")));
        return;
    }

    // Invoice numbers are asked about across every apartment: one invoice is paid once.
    const QString invoice = ui->invoicenum->text().trimmed();
    if (!invoice.isEmpty() && invoice != loadedInvoiceNumber
        && !confirmIfFound(QStringLiteral("select invnum from maintenance where invnum = ?"), {invoice},
                           tr("The Invoice Number you have entered already exists. Do you want to continue?")))
        return;
    acceptRecord(QStringLiteral("GEN_MAINTENANCE_ID"));
}
