#include "money/recurdialog.h"
#include "ui_recurdialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "money/catform.h"
#include "money/leasewrite.h"
#include "money/moneyfield.h"

#include <QDataWidgetMapper>
#include <QSqlQuery>
#include <QSqlTableModel>

namespace {
enum Column { KeyColumn = 0, TypeColumn = 1, AmountColumn = 2, LateFeeColumn = 3, FreqColumn = 4,
              NextDateColumn = 5, StartDateColumn = 6, EndDateColumn = 7, PerDayColumn = 8 };
}

RecurDialog::RecurDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::RecurDialog)
    , row(row)
{
    ui->setupUi(this);
    setWindowTitle(tr("Recurring Bill Form"));

    RecurModel *model = dataSource->recurModel();
    QDataWidgetMapper *map = createMapper(model);
    // The frequency by its key, so that of two of one name the bill keeps its own; the type as the text
    // it is stored as, so that a category renamed since is still shown as the bill names it.
    offerRelationChoices(ui->freq, model, FreqColumn);
    offerTextChoices(ui->type, dataSource->categoriesModel(), 1);

    map->addMapping(ui->type, TypeColumn);
    map->addMapping(ui->amount, AmountColumn);
    map->addMapping(ui->lateFeeFlatRate, LateFeeColumn);
    map->addMapping(ui->dailyLateFee, PerDayColumn);
    map->addMapping(ui->freq, FreqColumn);
    map->setCurrentIndex(row);

    QDate start;
    QDate end;
    if (isNewRecord()) {
        start = end = Today::date();
        // A new bill starts on each list's first entry, and OK stores it.
        ui->type->setCurrentIndex(0);
        ui->freq->setCurrentIndex(0);
    } else {
        const QSqlRecord bill = model->record(row);
        start = bill.value(QStringLiteral("startDate")).toDate();
        end = bill.value(QStringLiteral("endDate")).toDate();
    }
    ui->startDate->setText(ShortDate::toText(start));
    ui->endDate->setText(ShortDate::toText(end));
    mapDate(ui->startDate, StartDateColumn);
    mapDate(ui->endDate, EndDateColumn);
    // Its next date and whether it has charged all it will are the billing rule's, written once the bill
    // is saved; a new bill shows its start until then.
    mapConverted({ui->startDate}, NextDateColumn, [this] {
        return isNewRecord() ? QVariant(ShortDate::fromText(ui->startDate->text())) : QVariant();
    });
    ui->type->setFocus();
}

RecurDialog::~RecurDialog()
{
    delete ui;
}

void RecurDialog::on_pushButton_clicked()
{
    // Offer what the categories list holds now, keeping the type chosen so far.
    if (CatForm::run(dataSource(), this))
        offerTextChoices(ui->type, dataSource()->categoriesModel(), 1);
}

void RecurDialog::accept()
{
    if (!ui->amount->check(tr("The amount field cannot be blank"))
        || !MoneyField::checkAll({ui->lateFeeFlatRate, ui->dailyLateFee}))
        return;

    const QDate start = ShortDate::fromText(ui->startDate->text());
    const QDate end = ShortDate::fromText(ui->endDate->text());
    if (!start.isValid() || !end.isValid() || start > end) {
        MsgBox::information(this, ShortDate::withExample(tr("The dates you have enetered are not valid!")));
        return;
    }
    // A bill without a type falls out of every sum by type.
    if (ui->type->currentIndex() < 0) {
        MsgBox::information(this, tr("Choose the type of the bill."));
        ui->type->setFocus();
        return;
    }

    RecurModel *model = dataSource()->recurModel();
    // An end typed after the lease's end would be shown and never charged: refused while the clerk can
    // still type another.
    const int apartment = model->index(row, model->fieldIndex(QStringLiteral("apid"))).data(Qt::EditRole).toInt();
    const QString endRefused =
        LeaseWrite::endRefused(apartment, model->index(row, KeyColumn).data(Qt::EditRole).toInt(), end);
    if (!endRefused.isEmpty()) {
        MsgBox::information(this, endRefused);
        return;
    }
    acceptRecord(QStringLiteral("GEN_RECUR_ID"));
}
