#ifndef RENTADJUSTMENT_H
#define RENTADJUSTMENT_H

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

// Raises or lowers, in one transaction, the asking rents of apartments and the amounts of the rent
// bills of their agreements: for every apartment, a tenant's, a building's or one apartment; by a
// percentage or by an amount. The office's rule:
//  1. By a percentage, every value is multiplied by percent / 100 + 1, that multiplier written with six
//     significant digits: 2.125 % multiplies by 1.02125 (1,500.00 becomes 1,531.88), 3.3333 % by 1.03333.
//     The percent is taken as typed, never rounded first.
//  2. By an amount, the amount, to the cent, is added to every value.
//  3. Every new value is worked out on the value as stored, read as the decimal it was written as (an
//     older file's unrounded 1,221.225 is 1,221.225, not the 1,221.22 of its binary cents), and rounded
//     to the cent once, half a cent away from zero, on the exact decimal result: 1,425.00 less 14.30 %
//     is 1,221.225, so 1,221.23; 1,221.225 and 10 % is 1,343.3475, so 1,343.35.
//  4. An adjustment that would bring any rent or bill below zero, or beyond what the books hold,
//     changes nothing; beyond the books, the clerk is told which rent, and the largest amount held.
//  5. A failure changes nothing and is told in the clerk's words; a full disk is named as such.
//  6. Before anything is written the clerk is told what will change: the values that change, what
//     they come to together now and after; and whether any of them would more than double or fall
//     below half, which a slip of the keyboard gives far more often than a landlord means.
class RentAdjustment
{
    Q_DECLARE_TR_FUNCTIONS(RentAdjustment)

public:
    enum Scope { AllApartments, Tenant, Building, Apartment };
    enum Apply { FutureRates = 0, CurrentAgreements = 1, Both = 2 };
    enum Kind { ByPercent, ByAmount };

    // `key` names the tenant, building or apartment of the scope. The rent bills are those the leases
    // made (their lease-rent mark), whatever their type reads.
    RentAdjustment(Scope scope, int key, Apply apply, Kind kind, double value);

    // Reads the rents and bills in scope and works out their new values. False, with message(), when
    // the adjustment is refused or the rows could not be read.
    bool prepare();
    // How many rents and bills the adjustment changes (after prepare).
    int apartmentCount() const { return m_apartments.size(); }
    int billCount() const { return m_bills.size(); }
    // What the values that change come to together, before and after (after prepare).
    double totalBefore() const { return total(&Change::before); }
    double totalAfter() const { return total(&Change::value); }
    // Whether any value that changes would more than double or fall below half (after prepare).
    bool anyDrastic() const;
    // How many leases the adjustment posts around (after prepare): what is due is posted under the old
    // rent before the change, and under the new one after it.
    int leaseCount() const { return m_leased.size(); }
    // Told, as the work goes on, what it is doing, and how many of how many steps of it are done.
    using Progress = std::function<void(const QString &part, int done, int total)>;
    // Writes the new values in one transaction, reading them afresh inside it. False, with message(),
    // when nothing was changed.
    bool apply(const Progress &progress = {});

    QString message() const { return m_message; }

private:
    struct Change
    {
        int key;
        double before;
        double value;
        // Of a rent bill: its apartment, its tenant and the agreement it charges for.
        int apartment;
        int tenant;
        int agreement;
    };
    bool compute(QList<Change> &apartments, QList<Change> &bills);
    // Adds the rows of the statement (key, value[, apartment, tenant, agreement]) whose value the
    // adjustment changes; counts those it would bring below zero.
    bool readChanges(const QString &sql, const QVariantList &values, QList<Change> &changes, int &negative);
    // The apartments whose lease in force the adjustment posts around.
    bool readLeased();
    // Writes the new rents and bill amounts; a failed statement throws MoneyCommand::Stop.
    void writeChanges(const Progress &progress);
    double adjusted(double value) const;
    double total(double Change::*field) const;

    Scope m_scope;
    int m_key;
    Apply m_apply;
    Kind m_kind;
    double m_value;
    QList<Change> m_apartments;
    QList<Change> m_bills;
    QList<int> m_leased;
    QString m_message;
};

#endif // RENTADJUSTMENT_H
