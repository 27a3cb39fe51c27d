/*
 * Collects a rent adjustment and carries it out. The radio buttons set the scope, the pick button
 * fills in the key and its shown code, and accept() reads both together with the entered value.
 * From these it builds a RentAdjustment, prepares it to learn what it touches, asks for
 * confirmation with the totals before and after, applies it behind a progress display, and reloads
 * the apartments model. The scope and key are shared state between the toggle, pick and accept
 * handlers.
 */
#include "tenants/adjustrentdialog.h"
#include "ui_adjustrentdialog.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/workunderway.h"
#include "datahub/xdatasource.h"
#include "money/moneycommand.h"
#include "money/rentadjustment.h"
#include "properties/selapartmentdialog.h"
#include "properties/selbuildingdialog.h"
#include "properties/seltenantdialog.h"

#include <QDebug>
#include <QLocale>

AdjustRentDialog::AdjustRentDialog(XDataSource *dataSource, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AdjustRentDialog)
    , dataSource(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Adjust Rental Rate"));
    // A negative value lowers the rents.
    ui->percent->setNegativeAllowed(true);
    ui->percent->setDecimals(4);
    ui->amount->setNegativeAllowed(true);
    ui->adjustApartments->setFocus();
}

AdjustRentDialog::~AdjustRentDialog()
{
    delete ui;
}

// Each toggle fires twice, once for the button being left and once for the one chosen, so the
// shown code is cleared on both. Only the chosen one sets the scope. chosenKey is not cleared, but
// an empty code makes valuesRead() refuse every scope except AllApartments, so a key from an older
// scope is never used.
void AdjustRentDialog::setScope(Scope newScope, bool checked)
{
    // Whatever was picked belonged to the scope before.
    ui->code->clear();
    if (checked)
        scope = newScope;
}

void AdjustRentDialog::on_adjustSelApartment_toggled(bool checked)
{
    setScope(SelectedApartment, checked);
}

void AdjustRentDialog::on_adjustBuilding_toggled(bool checked)
{
    setScope(Building, checked);
}

void AdjustRentDialog::on_adjustTenant_toggled(bool checked)
{
    setScope(SelectedTenant, checked);
}

void AdjustRentDialog::on_adjustApartments_toggled(bool checked)
{
    setScope(AllApartments, checked);
}

void AdjustRentDialog::on_pushButton_clicked()
{
    // The key and shown code change only when a picker is accepted. Cancelling keeps the earlier
    // pick, or keeps the code empty right after a scope change.
    switch (scope) {
    case SelectedTenant: {
        SelTenantDialog picker(dataSource, false, this);
        if (picker.exec() == QDialog::Accepted) {
            chosenKey = picker.tenantId();
            ui->code->setText(picker.tenantCode());
        }
        break;
    }
    case Building: {
        SelBuildingDialog picker(dataSource, this);
        if (picker.exec() == QDialog::Accepted) {
            chosenKey = picker.buildingId();
            ui->code->setText(picker.description());
        }
        break;
    }
    case SelectedApartment: {
        SelApartmentDialog picker(dataSource, this);
        if (picker.exec() == QDialog::Accepted) {
            chosenKey = picker.apartmentId();
            ui->code->setText(picker.suite());
        }
        break;
    }
    case AllApartments:
        break;
    }
}

bool AdjustRentDialog::applyShown(RentAdjustment &adjustment)
{
    // A large adjustment takes seconds: it is then counted in a progress dialog, each part as it begins.
    // So does posting around more than a few dozen leases where a period has come due, which reads the
    // office's charges whole. The wait cursor is up in any case, and all is gone before any message.
    const int rows = adjustment.leaseCount() + adjustment.apartmentCount() + adjustment.billCount();
    // For example, a total of 80 rows with ShownFromRows at 50 gets the counted dialog. An empty
    // title leaves WorkUnderWay without one.
    const bool counted = rows > ShownFromRows || adjustment.leaseCount() > ShownFromLeases;
    WorkUnderWay shown(this, counted ? tr("Adjusting the rents...") : QString());
    QString shownPart;
    return adjustment.apply([&](const QString &part, int done, int total) {
        // A part is begun once, when its name first differs from the last one. A later call with
        // the same name only advances the count. A total of 0 gets no "%v of %m" text.
        if (part != shownPart) {
            shownPart = part;
            shown.beginPart(part, total, total > 0 ? tr("%v of %m") : QString());
        }
        shown.advance(done);
    });
}

bool AdjustRentDialog::valuesRead(QVariant *amount, QVariant *percent)
{
    // The checks run in order: a pick, then at least one filled field, then each field parsing as
    // a number. The first failure shows its message and stops.
    if (scope != AllApartments && ui->code->text().trimmed().isEmpty()) {
        MsgBox::information(this, tr("You haven't selected a valid tenant, apartment, or building."));
        return false;
    }
    if (ui->amount->isBlank() && ui->percent->isBlank()) {
        MsgBox::information(this, tr("Enter a valid value into the 'Percentage Increase' or the 'Increase by Amount' fields."));
        return false;
    }
    *amount = ui->amount->amount();
    *percent = ui->percent->amount();
    if (!amount->isValid()) {
        MsgBox::information(this, tr("The value in the 'Increase by Amount' field is not a number."));
        return false;
    }
    if (!percent->isValid()) {
        MsgBox::information(this, tr("The value in the 'Percentage Increase' field is not a number."));
        return false;
    }
    return true;
}

RentAdjustment::Scope AdjustRentDialog::adjustedScope() const
{
    // AllApartments breaks out of the switch to the final return, which also serves as the
    // default.
    switch (scope) {
    case AllApartments:
        break;
    case SelectedTenant:
        return RentAdjustment::Tenant;
    case Building:
        return RentAdjustment::Building;
    case SelectedApartment:
        return RentAdjustment::Apartment;
    }
    return RentAdjustment::AllApartments;
}

RentAdjustment::Apply AdjustRentDialog::appliedTo() const
{
    // Future rates win if checked, then both. Current agreements are the fallback when neither is
    // checked.
    if (ui->applyFuture->isChecked())
        return RentAdjustment::FutureRates;
    if (ui->applyBoth->isChecked())
        return RentAdjustment::Both;
    return RentAdjustment::CurrentAgreements;
}

bool AdjustRentDialog::confirmed(const RentAdjustment &adjustment, bool byAmount, double value)
{
    // The value as it was read, so that a slip (a group sign taken for a decimal point) shows, and what
    // the rents come to: a change far from what was meant is not made by a single Return.
    const QLocale desktop;
    // A percentage is shown at its shortest exact form, so 2.5 reads "2.5 %" rather than "2.5000
    // %".
    const QString by = byAmount ? tr("%1 each").arg(desktop.toString(MoneyCommand::cents(value), 'f', 2))
                                : tr("%1 %").arg(desktop.toString(value, 'f', QLocale::FloatingPointShortest));
    QString question = tr("This will change the rent of %1 apartment(s) and the amount of %2 rent bill(s) by %3: "
                          "from %4 in all to %5.")
                           .arg(adjustment.apartmentCount())
                           .arg(adjustment.billCount())
                           .arg(by, desktop.toString(adjustment.totalBefore(), 'f', 2),
                                desktop.toString(adjustment.totalAfter(), 'f', 2));
    const bool drastic = adjustment.anyDrastic();
    if (drastic)
        question += QLatin1Char(' ') + tr("Some of them would more than double or fall below half.");
    question += QLatin1Char(' ') + tr("Do you want to continue?");
    // When some rent would more than double or fall below half, No is the default button, so
    // Return alone declines.
    return MsgBox::question(this, question, QString(), drastic ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

void AdjustRentDialog::refreshApartments()
{
    QSqlDoubleQueryModel *apartments = dataSource->apartmentsQueryModel();
    // The model's own last statement is run again on the default connection, so its views show the
    // new rents.
    const QString statement = apartments->query().lastQuery();
    qCDebug(velloranLog) << statement;
    apartments->setQuery(statement, QSqlDatabase());
    emit dataSource->apartmentsRefresh();
}

void AdjustRentDialog::accept()
{
    QVariant amount;
    QVariant percent;
    if (!valuesRead(&amount, &percent))
        return;
    // When both values are zero, the dialog closes as accepted without preparing, applying or
    // refreshing anything.
    if (amount.toDouble() == 0.0 && percent.toDouble() == 0.0) {
        QDialog::accept();
        return;
    }
    const bool byAmount = ui->increaseAmount->isChecked();
    // Only the field the radio button picks is used. The other only had to parse.
    const double value = (byAmount ? amount : percent).toDouble();
    RentAdjustment adjustment(adjustedScope(), chosenKey, appliedTo(),
                              byAmount ? RentAdjustment::ByAmount : RentAdjustment::ByPercent, value);
    // prepare() must come first: the counts and totals that confirmed() and applyShown() use come
    // from it.
    if (!adjustment.prepare()) {
        MsgBox::information(this, adjustment.message());
        return;
    }
    // When nothing matched, there is no question and no apply, but the apartments are still
    // refreshed and the dialog accepted.
    if (adjustment.apartmentCount() > 0 || adjustment.billCount() > 0) {
        if (!confirmed(adjustment, byAmount, value))
            return;
        if (!applyShown(adjustment)) {
            MsgBox::information(this, adjustment.message());
            return;
        }
    }
    refreshApartments();
    QDialog::accept();
}
