/*
 * Edits one row of the equipment model through a data widget mapper that ties the form's fields to
 * columns 2 to 8 of that row. The constructor loads the row and remembers its serial and
 * description. accept validates the fields and asks before keeping a duplicate serial or
 * description. Only after that does it hand over to acceptRecord.
 */
#include "upkeep/equipmentdialog.h"
#include "ui_equipmentdialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QSqlRecord>

EquipmentDialog::EquipmentDialog(XDataSource *dataSource, int row, int apid, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::EquipmentDialog)
    , apid(apid)
    , row(row)
{
    ui->setupUi(this);
    setWindowTitle(tr("Equipment Form"));

    SqlDoubleTableModel *model = dataSource->equipmentModel();
    QDataWidgetMapper *map = createMapper(model);
    map->addMapping(ui->description, 2);
    map->addMapping(ui->serial, 3);
    map->addMapping(ui->model, 4);
    map->addMapping(ui->brand, 5);
    map->addMapping(ui->purchasePrice, 7);
    map->addMapping(ui->purchasedFrom, 8);
    map->setCurrentIndex(row);

    // A new row shows today's date, while a stored row shows its own purchase date. That date is
    // read from the record before the date field is tied to column 6.
    QDate purchased = Today::date();
    const QSqlRecord record = model->record(row);
    if (!isNewRecord())
        purchased = record.value(QStringLiteral("purchaseDate")).toDate();
    ui->purchaseDate->setText(ShortDate::toText(purchased));
    mapDate(ui->purchaseDate, 6);

    // These are taken after setCurrentIndex, so they hold the stored values. accept skips the
    // duplicate queries when the user leaves a value unchanged, so an item never warns about
    // itself.
    loadedSerial = ui->serial->text();
    loadedDescription = ui->description->text();
    ui->description->setFocus();
}

EquipmentDialog::~EquipmentDialog()
{
    delete ui;
}

void EquipmentDialog::accept()
{
    const QString description = ui->description->text().trimmed();
    if (!requireText(description, tr("The name field cannot be blank")))
        return;
    const QDate purchased = ShortDate::fromText(ui->purchaseDate->text());
    if (!purchased.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("The date you have enetered are not valid!")));
        return;
    }
    if (!ui->purchasePrice->check())
        return;

    // The same serial number twice is usually a typing slip, wherever the other item stands.
    const QString serial = ui->serial->text().trimmed();
    if (!serial.isEmpty() && serial != loadedSerial
        && !confirmIfFound(QStringLiteral("select serial from equipments where serial = ?"), {serial},
                           tr("The Serial Number you have entered already exists. Do you want to continue?")))
        return;
    // Unlike the serial check, this one is limited to the current apartment and has no empty test,
    // because the name was already required to be non-blank above.
    if (description != loadedDescription
        && !confirmIfFound(QStringLiteral("select description from equipments where description = ? and apid = ?"),
                           {description, apid},
                           tr("The Equipment Description you have entered already exists. Do you want to continue?")))
        return;
    acceptRecord(QStringLiteral("GEN_EQUIPMENTS_ID"));
}
