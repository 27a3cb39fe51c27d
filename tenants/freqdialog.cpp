/*
 * Edits one rent frequency row through a mapper: its name, its description and its period in days.
 * accept requires a name and a period that the 1–365 validator fully accepts. It then checks the
 * name against every other row, but only when the name differs from the one loaded. Finally
 * acceptRecord draws a new key from GEN_FREQUENCY_ID for a new row.
 */
#include "tenants/freqdialog.h"
#include "ui_freqdialog.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QIntValidator>

FreqDialog::FreqDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::FreqDialog)
    , row(row)
    , daysValidator(new QIntValidator(1, 365, this))
{
    ui->setupUi(this);
    setWindowTitle(tr("Rent Frequeny Dialog"));

    QSuperSqlTableModel *model = dataSource->frequencyModel();
    QDataWidgetMapper *map = createMapper(model);
    map->addMapping(ui->name, 1);
    map->addMapping(ui->description, 2);
    map->addMapping(ui->days, 3);
    map->setCurrentIndex(row);

    ui->days->setValidator(daysValidator);
    // Captured after setCurrentIndex, so it holds the stored name; a new row gives an empty one.
    loadedName = ui->name->text();
    ui->name->setFocus();
}

FreqDialog::~FreqDialog()
{
    delete ui;
}

void FreqDialog::accept()
{
    if (!requireText(ui->name->text(), tr("The name field cannot be blank")))
        return;

    // While typing the validator lets through what could still become a number in range (an empty
    // field, 0, 400); due dates cannot be stepped by such a period, so it is refused here.
    QString days = ui->days->text();
    int position = 0;
    if (daysValidator->validate(days, position) != QValidator::Acceptable) {
        MsgBox::information(this, tr("The number of days must be a whole number from 1 to 365"));
        return;
    }

    QSuperSqlTableModel *model = dataSource()->frequencyModel();
    const QString name = ui->name->text().trimmed();
    // Because "is distinct from" treats a null key as different from every stored key, a new row
    // clashes with any row of the same name, while an edited row never clashes with itself.
    if (name != loadedName
        && !requireUniqueToRow(QStringLiteral("select name from frequency where name=? and freqid is distinct from ?"),
                               name, model, row, tr("The new name you have entered already exists!")))
        return;
    acceptRecord(QStringLiteral("GEN_FREQUENCY_ID"));
}
