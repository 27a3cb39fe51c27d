#include "properties/buildingsdialog.h"
#include "ui_buildingsdialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QIntValidator>
#include <QSqlRecord>

BuildingsDialog::BuildingsDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::BuildingsDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Buildings Dialog"));

    QSqlDoubleRelationalTableModel *model = dataSource->buildingsModel();
    QDataWidgetMapper *map = createMapper(model);
    // The owner combo shows codes and puts the owner's key into the row: of two owners of one code the
    // building keeps its own. The list is read afresh: an owner added since is offered, a deleted one not.
    offerRelationChoices(ui->comboBox, model, 17);

    map->addMapping(ui->comboBox, 17);
    map->addMapping(ui->lineEdit_2, 1);
    map->addMapping(ui->lineEdit_3, 2);
    map->addMapping(ui->lineEdit_4, 3);
    map->addMapping(ui->lineEdit_5, 7);
    map->addMapping(ui->lineEdit_6, 8);
    map->addMapping(ui->lineEdit_7, 4);
    map->addMapping(ui->lineEdit_8, 9);
    map->addMapping(ui->lineEdit_9, 10);
    map->addMapping(ui->lineEdit_10, 11);
    map->addMapping(ui->lineEdit_11, 5);
    map->addMapping(ui->lineEdit_12, 14);
    map->addMapping(ui->lineEdit_13, 6);
    map->addMapping(ui->lineEdit_15, 13);
    map->setCurrentIndex(row);

    auto *count = new QIntValidator(this);
    count->setBottom(0);
    ui->lineEdit_8->setValidator(count);

    ui->comboBox->setFocus();
    loadedDescription = ui->lineEdit_2->text().trimmed();

    QDate purchased;
    if (!isNewRecord()) {
        purchased = model->record(row).value(12).toDate();
    } else {
        purchased = Today::date();
        ui->comboBox->setCurrentIndex(0);
    }
    ui->lineEdit_14->setText(purchased.isValid() ? ShortDate::toText(purchased) : QString());
    mapDate(ui->lineEdit_14, 12);
    // The uniqueness lookup compares the trimmed text, so the trimmed text is what is kept.
    trimOnAccept({ui->lineEdit_2});
}

BuildingsDialog::~BuildingsDialog()
{
    delete ui;
}

void BuildingsDialog::accept()
{
    const QString description = ui->lineEdit_2->text().trimmed();
    if (!requireText(description, tr("The DESCRIPTION field cannot be blank")))
        return;
    // The buildings list joins every building to its owner: one without an owner would vanish from it.
    if (ui->comboBox->currentIndex() < 0) {
        MsgBox::information(this, tr("Select the owner of the building"));
        return;
    }
    if (description != loadedDescription) {
        changedDescription = true;
        if (!requireUnique(QStringLiteral("select description from buildings where description = ?"), description,
                           tr("The DESCRIPTION that you have entered already exists. Enter a new DESCRIPTION")))
            return;
    }
    const QDate purchased = ShortDate::fromText(ui->lineEdit_14->text().trimmed());
    if (!purchased.isValid()) {
        MsgBox::information(this, ShortDate::withExample(tr("Enter a valid purchase date!")));
        return;
    }
    if (!requireCount(ui->lineEdit_8, tr("#Apartments")) || !ui->lineEdit_15->check())
        return;
    // The database gives a new building its key.
    acceptRecord(QString(), tr("Error submitting data!"));
}

void BuildingsDialog::reject()
{
    mapper()->revert();
    QDialog::reject();
}
