#ifndef ADJUSTRENTDIALOG_H
#define ADJUSTRENTDIALOG_H

#include "money/rentadjustment.h"

#include <QDialog>

class XDataSource;

namespace Ui {
class AdjustRentDialog;
}

// Raises or lowers rents in one step, by a percentage or an amount: the apartments' asking rents, the
// rent bills of the current agreements, or both; for every apartment, a tenant's, a building's or one.
// The dialog collects the choice; RentAdjustment works out and writes the new values.
class AdjustRentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AdjustRentDialog(XDataSource *dataSource, QWidget *parent = nullptr);
    ~AdjustRentDialog() override;

public slots:
    void accept() override;

private slots:
    void on_pushButton_clicked();
    void on_adjustSelApartment_toggled(bool checked);
    void on_adjustBuilding_toggled(bool checked);
    void on_adjustTenant_toggled(bool checked);
    void on_adjustApartments_toggled(bool checked);

private:
    enum Scope { SelectedTenant, AllApartments, SelectedApartment, Building };

    void setScope(Scope scope, bool checked);
    // The amount and the percentage typed, each read or blank; false, the clerk told why, where the
    // choice is incomplete or a value is no number.
    bool valuesRead(QVariant *amount, QVariant *percent);
    RentAdjustment::Scope adjustedScope() const;
    RentAdjustment::Apply appliedTo() const;
    // Whether the clerk answers Yes to the change, by `value` (an amount or a percentage), named.
    bool confirmed(const RentAdjustment &adjustment, bool byAmount, double value);
    // The apartments list reads the rents again.
    void refreshApartments();
    // Applies the adjustment while the wait cursor, and for a large one a progress dialog, show it.
    bool applyShown(RentAdjustment &adjustment);
    // About a second's work: the rows written and leases posted around, or the leases alone, beyond
    // which it is counted.
    static constexpr int ShownFromRows = 2000;
    static constexpr int ShownFromLeases = 64;

    Ui::AdjustRentDialog *ui;
    XDataSource *dataSource;
    Scope scope = AllApartments;
    int chosenKey = -1;
};

#endif // ADJUSTRENTDIALOG_H
