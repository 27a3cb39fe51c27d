/*
 * Edits one row of the agreements model through a widget mapper set up by RecordDialogBase. A new
 * agreement is filled in and checked here, while an existing one is shown read-only with a Close
 * button. The six date fields are kept as text and linked to their columns by mapDate, and
 * dateFields(), dateColumns and dateFieldNames must keep one order, since they are matched by
 * index. accept checks the money fields and the dates in turn, then acceptRecord draws a key from
 * GEN_AGREEMENTS_ID, which agreementId() then returns.
 */
#include "tenants/agreementsdialog.h"
#include "ui_agreementsdialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QPushButton>
#include <QSqlRecord>
#include <QSqlRelationalDelegate>

namespace {
// Column positions in the agreements model; the date columns among them are repeated in
// dateColumns below.
enum Column { DamageColumn = 3, RentColumn = 4, LateFeeColumn = 5, PerDayColumn = 6,
              FreqColumn = 7, FirstDueColumn = 8, LeaseTermColumn = 9, LeaseStartColumn = 10,
              LeaseEndColumn = 11, MoveInColumn = 12, MoveOutColumn = 13, NotesColumn = 14,
              FirstPaymentColumn = 16 };

// The six date fields in the order of dateFields(), with the column and field each one belongs to.
const int dateColumns[] = {FirstDueColumn, LeaseStartColumn, LeaseEndColumn, MoveInColumn, MoveOutColumn,
                           FirstPaymentColumn};
// Entry i is the record field read for date field i of an existing agreement, so reordering any of
// the three lists breaks the pairing.
const char *const dateFieldNames[] = {"firstdue", "leasestart", "leaseend", "movein", "moveOut", "nextdate"};
}

AgreementsDialog::AgreementsDialog(XDataSource *dataSource, int row, bool isNew, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::AgreementsDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Rental Agreement Form"));

    QSqlDoubleRelationalTableModel *model = dataSource->agreementsModel();
    QDataWidgetMapper *map = createMapper(model);
    // The frequency is chosen by its name and stored by its key.
    map->setItemDelegate(new QSqlRelationalDelegate(map));

    // The relation model of the frequency column lists the frequency table, so the combo shows
    // each frequency by its NAME while the relational delegate writes its key.
    QSqlTableModel *frequencies = model->relationModel(FreqColumn);
    ui->rentRecurs->setModel(frequencies);
    ui->rentRecurs->setModelColumn(frequencies->fieldIndex(QStringLiteral("NAME")));
    ui->leaseterm_2->setModel(dataSource->leasesModel());
    ui->leaseterm_2->setModelColumn(1);

    map->addMapping(ui->rent, RentColumn);
    map->addMapping(ui->damage, DamageColumn);
    map->addMapping(ui->lateFeeFlatRate, LateFeeColumn);
    map->addMapping(ui->lateFeePerDay, PerDayColumn);
    map->addMapping(ui->rentRecurs, FreqColumn);
    map->addMapping(ui->leaseterm_2, LeaseTermColumn);
    map->addMapping(ui->notes, NotesColumn);
    // Loads the row into the mapped widgets; the read-only switch below only changes how they can
    // be used.
    map->setCurrentIndex(row);

    // Every date starts as today, which is what a new agreement is offered in all six fields.
    const QList<QLineEdit *> dates = dateFields();
    QList<QDate> values;
    for (int i = 0; i < dates.size(); ++i)
        values << Today::date();

    // Close carries the reject role, so pressing it does not reach accept and an existing
    // agreement is not written from here.
    if (!isNew) {
        ui->buttonBox->clear();
        ui->buttonBox->addButton(QDialogButtonBox::Close);
        for (QLineEdit *field : {ui->rent, ui->lateFeeFlatRate, ui->lateFeePerDay, ui->damage})
            field->setReadOnly(true);
        for (QLineEdit *field : dates)
            field->setReadOnly(true);
        ui->rentRecurs->setEnabled(false);
        ui->leaseterm_2->setEnabled(false);

        // Field names are matched whatever case the table gives them.
        const QSqlRecord agreement = model->record(row);
        for (int i = 0; i < dates.size(); ++i)
            values[i] = agreement.value(QLatin1String(dateFieldNames[i])).toDate();
    }
    // Field i gets date i as short text and is then bound to column dateColumns[i].
    for (int i = 0; i < dates.size(); ++i) {
        dates.at(i)->setText(ShortDate::toText(values.at(i)));
        mapDate(dates.at(i), dateColumns[i]);
    }

    ui->rent->setFocus();
}

AgreementsDialog::~AgreementsDialog()
{
    delete ui;
}

QList<QLineEdit *> AgreementsDialog::dateFields() const
{
    return {ui->firstDueOn, ui->leaseStartDate, ui->LeaseEndDate, ui->moveIn, ui->moveOut, ui->firstPaymentDate};
}

void AgreementsDialog::setTenantInfo(const QString &suite, const QString &company, const QString &firstname,
                                     const QString &lastname)
{
    ui->suite->setText(suite);
    ui->company->setText(company);
    ui->firstnameo->setText(firstname);
    ui->lastname->setText(lastname);
}

void AgreementsDialog::accept()
{
    if (!ui->rent->check(tr("The rent field cannot be blank"))
        || !MoneyField::checkAll({ui->damage, ui->lateFeeFlatRate, ui->lateFeePerDay}))
        return;

    const QList<QLineEdit *> fields = dateFields();
    QList<QDate> dates;
    // Every field must parse except a blank move-out, which is kept as an invalid QDate so that
    // the checks below can tell it apart.
    for (QLineEdit *field : fields) {
        const QDate date = ShortDate::fromText(field->text());
        // A tenant who is staying has no move-out date yet.
        if (field == ui->moveOut && field->text().trimmed().isEmpty()) {
            dates << QDate();
            continue;
        }
        if (!date.isValid()) {
            MsgBox::information(this, ShortDate::withExample(tr("The dates you have enetered are not valid!")));
            return;
        }
        dates << date;
    }
    // References into `dates`, which outlives them; indexes follow the order of dateFields().
    const QDate &firstDue = dates.at(0);
    const QDate &leaseStart = dates.at(1);
    const QDate &leaseEnd = dates.at(2);
    const QDate &moveIn = dates.at(3);
    const QDate &moveOut = dates.at(4);
    const QDate &firstPayment = dates.at(5);

    // An invalid QDate compares as earlier than any valid date, so without the isValid test a
    // blank move-out would always refuse the agreement. Equal start and end dates pass.
    if (leaseStart > leaseEnd || (moveOut.isValid() && moveIn > moveOut)) {
        MsgBox::information(this, tr("The lease start date cannot come after the lease end date <br/> and the move "
                                     "in date cannot be later than the move out date!"));
        return;
    }
    // Either date may fall on the lease end itself; one day later is refused.
    if (firstPayment > leaseEnd || firstDue > leaseEnd) {
        MsgBox::information(this, tr("The first payment date cannot be later than the lease end date"));
        return;
    }
    // m_agreementId stays -1 unless the record was accepted.
    if (acceptRecord(QStringLiteral("GEN_AGREEMENTS_ID")))
        m_agreementId = recordKey().toInt();
}
