/*
 * Builds a fresh list of the Reports menu's reports for one choice of dates and ids. Each entry
 * pairs its name with a statement from ReportSql and a print callback that calls the matching
 * TiberneReport method with fixed headings. A caller runs the statement into a QSqlQueryModel,
 * then calls print with a builder and that model. The callbacks capture their headings by value,
 * so the list can outlive the choice.
 */
#ifndef EVERYREPORT_H
#define EVERYREPORT_H

// Every report of the Reports menu as its command runs it: the statement, and the print operation with
// the headings the command gives. Shared by the test of the reports' printed text and the benchmarks.

#include "reports/reportsql.h"
#include "reports/tibernereport.h"

#include <QDate>
#include <QSqlQueryModel>
#include <QVector>

#include <functional>

// from and to bound the dated statements and make the period heading. today feeds the late-payment
// and lease statements. The ids pick the single tenant, apartment or vendor for the per-item
// reports.
struct ReportChoice
{
    QDate from;
    QDate to;
    QDate today;
    int tenantId = 1;
    int apartmentId = 1;
    int vendorId = 1;
};

struct MenuReport
{
    const char *name;
    QString statement;
    std::function<void(TiberneReport &, QSqlQueryModel *)> print;
};

inline QVector<MenuReport> everyReport(const ReportChoice &c)
{
    using Print = std::function<void(TiberneReport &, QSqlQueryModel *)>;
    // The heading uses dates without leading zeros; a choice from 2023-01-01 to 2023-12-31 reads
    // "From 1/1/2023 To 12/31/2023".
    const QString period = QStringLiteral("From %1 To %2").arg(c.from.toString(QStringLiteral("M/d/yyyy")),
                                                                c.to.toString(QStringLiteral("M/d/yyyy")));
    // This one building filter is given to every building-scoped statement: Cashbook, Income and
    // Expense by Building, Expense by Vendor and Payments.
    const QString every = ReportSql::everyBuildingAndNone();
    // The same status clause is given to all three maintenance statements.
    const QString status = ReportSql::statusClause({0});
    // Each factory returns a separate callback, so every entry keeps its own title. The heading
    // list keeps the period first and the title sixth, with four empty slots between them.
    const auto cashbook = [period](const QString &title) -> Print {
        return [period, title](TiberneReport &r, QSqlQueryModel *m) {
            r.printCashbook(m, {period, QString(), QString(), QString(), QString(), title});
        };
    };
    const auto byBuilding = [period](bool expense, const QString &title) -> Print {
        return [period, expense, title](TiberneReport &r, QSqlQueryModel *m) {
            const QStringList headings{period, QString(), QString(), QString(), QString(), title};
            // Both building reports share one heading layout; only the expense flag chooses which
            // print method runs.
            expense ? r.printExpenseByBuilding(m, headings) : r.printIncomeByBuilding(m, headings);
        };
    };
    const auto heading = [period](const QStringList &texts, bool income) -> Print {
        return [period, texts, income](TiberneReport &r, QSqlQueryModel *m) {
            // The period is put in front of the caller's five texts. The list then reads period,
            // two labels, two values and the title, and the flag tells the printer which cashbook
            // column to use.
            r.printCashbookHeading(m, QStringList{period} + texts, income);
        };
    };
    const auto apartments = [](const QStringList &headings) -> Print {
        return [headings](TiberneReport &r, QSqlQueryModel *m) { r.printApartments(m, headings); };
    };
    const auto leases = [](const QString &title) -> Print {
        return [title](TiberneReport &r, QSqlQueryModel *m) { r.printExpiringLeases(m, title); };
    };
    // Payments and Payments by Tenant share this callback, so both print under the same title.
    const Print payments = [period](TiberneReport &r, QSqlQueryModel *m) {
        r.printPayments(m, {period, QStringLiteral("Bill Payments Report")});
    };
    // Maintenance by Building and by Vendor print with no headings, while Maintenance by Apartment
    // is given "Building" and "1".
    const Print maintenance = [](TiberneReport &r, QSqlQueryModel *m) { r.printMaintenance(m, QStringList()); };
    // Callers find an entry by comparing its name, so renaming an entry breaks those lookups.
    return {
        {"Vendors", ReportSql::vendors(), [](TiberneReport &r, QSqlQueryModel *m) { r.printVendors(m); }},
        {"Equipment", ReportSql::equipment(c.apartmentId),
         [](TiberneReport &r, QSqlQueryModel *m) { r.printEquipment(m, {QStringLiteral("Building"), QStringLiteral("1")}); }},
        {"Owners", ReportSql::owners(), [](TiberneReport &r, QSqlQueryModel *m) { r.printOwners(m); }},
        {"Tenant List", ReportSql::tenantList(), [](TiberneReport &r, QSqlQueryModel *m) { r.printTenants(m, false); }},
        {"Waiting List", ReportSql::waitingList(), [](TiberneReport &r, QSqlQueryModel *m) { r.printTenants(m, true); }},
        {"Buildings", ReportSql::buildingsList(), [](TiberneReport &r, QSqlQueryModel *m) { r.printBuildings(m); }},
        {"Apartments List", ReportSql::apartmentsList(QString()),
         apartments({QStringLiteral("Apartments"), QStringLiteral("Number of Apartments in Building"),
                     QStringLiteral("Total Number of Apartments")})},
        {"Vacant Apartments", ReportSql::vacantApartments(),
         apartments({QStringLiteral("Vacant Apartments"), QStringLiteral("Number of Vacant Apartments in Building"),
                     QStringLiteral("Total Number of Vacant Apartments")})},
        {"Occupied Apartments", ReportSql::occupiedApartments(),
         apartments({QStringLiteral("Occupied Apartments"), QStringLiteral("Number of Occupied Apartments in Building"),
                     QStringLiteral("Total Number of Occupied Apartments")})},
        {"Maintenance by Apartment", ReportSql::maintenanceByApartment(c.apartmentId, status),
         [](TiberneReport &r, QSqlQueryModel *m) { r.printMaintenance(m, {QStringLiteral("Building"), QStringLiteral("1")}); }},
        {"Maintenance by Building", ReportSql::maintenanceByBuilding(QString(), status), maintenance},
        {"Maintenance by Vendor", ReportSql::maintenanceByVendor(QString(), status, c.vendorId), maintenance},
        {"Tenant Details", ReportSql::tenantDetails(c.tenantId),
         [](TiberneReport &r, QSqlQueryModel *m) { r.printTenantDetails(m); }},
        {"Cashbook", ReportSql::cashbook(every, c.from, c.to), cashbook(QStringLiteral("Cashbook Entries"))},
        {"Income by Building", ReportSql::incomeByBuilding(every, c.from, c.to),
         byBuilding(false, QStringLiteral("Income By Building"))},
        {"Expense by Building", ReportSql::expenseByBuilding(every, c.from, c.to),
         byBuilding(true, QStringLiteral("Expense By Building"))},
        {"Income by Tenant", ReportSql::incomeByTenant(c.tenantId, c.from, c.to),
         heading({QStringLiteral("Tenant:"), QStringLiteral("Address:"), QStringLiteral("A Tenant"),
                  QStringLiteral("An Address"), QStringLiteral("Income By Tenant")},
                 true)},
        {"Expense by Tenant", ReportSql::expenseByTenant(c.tenantId, c.from, c.to),
         heading({QStringLiteral("Tenant:"), QStringLiteral("Address:"), QStringLiteral("A Tenant"),
                  QStringLiteral("An Address"), QStringLiteral("Expense By Tenant")},
                 false)},
        {"Expense by Vendor", ReportSql::expenseByVendor(every, c.vendorId, c.from, c.to),
         heading({QStringLiteral("Vendor:"), QStringLiteral("Type:"), QStringLiteral("A Vendor"), QStringLiteral("A Type"),
                  QStringLiteral("Expense By Vendors")},
                 false)},
        {"Payments", ReportSql::payments(every, c.from, c.to), payments},
        {"Payments by Tenant", ReportSql::paymentsByTenant(c.tenantId, c.from, c.to), payments},
        {"Payments Summary", ReportSql::paymentsSummary(c.from, c.to),
         [period](TiberneReport &r, QSqlQueryModel *m) {
             // The summary's headings are its period and title, then the amounts of the first
             // three rows and their total, six texts in all.
             QStringList headings{period, QStringLiteral("Payments Summary Report")};
             double total = 0;
             // Only column 0 of rows 0 to 2 is read. For rows holding 100, 250.5 and 49.5, the
             // texts are the money forms of those amounts and then of 400.
             for (int row = 0; row < 3; ++row) {
                 total += m->record(row).value(0).toDouble();
                 // Each amount is formatted by TiberneReport::money and trimmed, so the headings
                 // carry no padding.
                 headings << TiberneReport::money(m->record(row).value(0).toDouble()).trimmed();
             }
             r.printPaymentsSummary(m, headings << TiberneReport::money(total).trimmed());
         }},
        {"Late Payments", ReportSql::latePayments(c.today),
         [](TiberneReport &r, QSqlQueryModel *m) { r.printLatePayments(m, QStringList()); }},
        {"Lease Expiry", ReportSql::leaseExpiry(QString()), leases(QStringLiteral("Lease Expiry Dates Report"))},
        {"Expired Leases", ReportSql::expiredLeases(QString(), c.today), leases(QStringLiteral("Expired Leases Report"))},
        {"Leases Ending", ReportSql::leasesEndingInMonth(QString(), c.today),
         leases(QStringLiteral("Leases Expiring this Month"))},
    };
}

#endif // EVERYREPORT_H
