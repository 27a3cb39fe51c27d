/*
 * Answers a report engine's questions for each report the program prints. A print method reads
 * every row of a query model, works out any totals and group keys the report needs, and then runs
 * a template with the engine's setValue and setDSInfo signals connected to that report's own
 * slots. Each slot answers a field by name: from the current row through tables of data fields,
 * from fixed translated captions, or from the caller's list of texts by position, and with
 * captions and totals when there is no row. Per-run caches of the last record, column positions,
 * formatted dates and amounts, and late-payment answers are filled only while `running` is true
 * and are emptied by the run's scope guard. After the output, finishedWith clears a model's rows
 * only when releaseRowsAfterOutput marked that same model with that same statement, and it does
 * nothing while any run is still going.
 */
#include "reports/tibernereport.h"

#include "base/decimalround.h"
#include "datahub/shortdate.h"
#include "reports/fetchall.h"
#include "base/debuglog.h"
#include "datahub/msgbox.h"
#include "reportengine/rptrunprogress.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QException>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <cmath>

namespace {

// Path of a PDF file kept at namespace scope and so shared by every TiberneReport; while it is
// non-empty run writes the report to that file instead of opening the print preview.
QString pdfOutputForTests;

// Signatures in the text form SIGNAL() gives, so that run can connect them to slot names passed in
// as strings; a report's slots must take exactly these argument types, since a string connection
// is checked only at run time and fails with a warning when they differ.
const char *const SetValueSignal = SIGNAL(setValue(const int, const QString, QVariant &, const int));
const char *const SetDSInfoSignal = SIGNAL(setDSInfo(DataSetInfo &));

// The form in which a data field prints its column.
enum class Form { Text, Date, Money };

// A field answered straight from one column of the record in hand. Column names may be qualified by
// their table ("owners.code"): the record resolves them, which tells apart two joined columns of the
// same name.
struct DataField
{
    // The parameter name the engine asks for, compared case-sensitively with the whole name.
    const char *field;
    Form form;
    // Column name looked up in the record; a name the statement does not return reads as an
    // invalid value and prints as empty text.
    const char *column;
};

// A field answered with a fixed, translated text, with or without the translated ":" after it.
struct Caption
{
    const char *field;
    // Untranslated source text; it is translated only when answered, in the TiberneReport context.
    const char *text;
    // When true the translated ":" is appended, so a language can set its own colon, for example
    // "Code" becomes "Code:" in English.
    bool colon;
};

// QT_TRANSLATE_NOOP only marks the literal for extraction under the "TiberneReport" context and
// leaves it unchanged; answerCaption translates it later with TiberneReport::tr, which looks in
// that same context.
#define CAPTION(field, text, colon) { field, QT_TRANSLATE_NOOP("TiberneReport", text), colon }

QString columnText(const QSqlRecord &record, const char *column)
{
    // A missing column or a null value both give an empty string here.
    return record.value(QLatin1String(column)).toString();
}

// What a data field prints of its column's value.
QVariant answerIn(Form form, const QVariant &column)
{
    // Text prints the value as stored, Date goes through ShortDate, and Money through
    // TiberneReport::money, so every amount has the same fixed width and two decimals.
    switch (form) {
    case Form::Text:
        return column.toString();
    case Form::Date:
        return ShortDate::toText(column.toDate());
    case Form::Money:
        return TiberneReport::money(column.toDouble());
    }
    return QVariant();
}

// Scans the fixed table in order and stops at the first entry whose field equals the name; on no
// match it returns false and leaves `value` untouched, so the caller can try the next table, a
// caption or a total.
template <size_t N>
bool answerData(const DataField (&table)[N], const QSqlRecord &record, const QString &name, QVariant &value)
{
    for (const DataField &entry : table) {
        if (name != QLatin1String(entry.field))
            continue;
        // The column is read by name from the record, which also resolves names qualified by their
        // table.
        value = answerIn(entry.form, record.value(QLatin1String(entry.column)));
        return true;
    }
    return false;
}

// Needs no record, so captions answer on pages without rows and for record numbers the engine
// gives before the first row.
template <size_t N>
bool answerCaption(const Caption (&table)[N], const QString &name, QVariant &value)
{
    for (const Caption &entry : table) {
        if (name != QLatin1String(entry.field))
            continue;
        // The text is looked up with TiberneReport::tr at each call, in the context CAPTION marked
        // it for.
        QString text = TiberneReport::tr(entry.text);
        if (entry.colon)
            text += TiberneReport::tr(":");
        value = text;
        return true;
    }
    return false;
}

// Address lines as the lists print them: the postal code only when there is one.
QString addressLine(const QString &address, const QString &city, const QString &state, const QString &zip,
                    const QString &zipSeparator)
{
    // Example: "5 Elm Rd", "Town", "ST" and an empty zip give "5 Elm Rd, Town, ST"; with zip "A1B"
    // and separator " " they give "5 Elm Rd, Town, ST A1B".
    if (zip.isEmpty())
        return QStringLiteral("%1, %2, %3").arg(address, city, state);
    return QStringLiteral("%1, %2, %3").arg(address, city, state) + zipSeparator + zip;
}

// ---- owners

const DataField ownerData[] = {
    {"Code", Form::Text, "owners.code"},
    {"Name", Form::Text, "owners.name"},
    {"Tel", Form::Text, "owners.tel"},
    {"Fax", Form::Text, "owners.fax"},
    {"Email", Form::Text, "owners.email"},
};

// Building columns of the owners statement; its left join gives an owner without buildings one row
// whose building columns are null, so those fields print empty under the owner.
const DataField ownerBuildingData[] = {
    {"Descriptionx", Form::Text, "buildings.description"},
    {"Addressx", Form::Text, "buildings.address"},
    {"Cityx", Form::Text, "buildings.city"},
    {"Statex", Form::Text, "buildings.provstate"},
    {"Telx", Form::Text, "buildings.tel"},
    {"Apartmentsx", Form::Text, "buildings.apartments"},
};

// Labels of the owner block carry a colon; the headings of the property list below it do not.
const Caption ownerCaptions[] = {
    CAPTION("Owners", "Owners Report", false),
    CAPTION("trCode", "Code", true),
    CAPTION("trName", "Name", true),
    CAPTION("trAddress", "Address", true),
    CAPTION("trTel", "Tel", true),
    CAPTION("trEmail", "Email", true),
    CAPTION("trFax", "Fax", true),
    CAPTION("trList", "List of Properties", false),
    CAPTION("trDescription", "Description", false),
    CAPTION("trCity", "City", false),
    CAPTION("trState", "State/Prov.", false),
    CAPTION("trApartments", "# Apts/Suites", false),
};

// ---- tenants

const DataField tenantData[] = {
    {"ID", Form::Text, "ID"},
    {"Tel", Form::Text, "tel"},
    {"Licence", Form::Text, "driverslicense"},
};

// The tenant list's column headings, all without a colon; the report title and the total are
// answered in setValueTenants since they depend on waitingList.
const Caption tenantCaptions[] = {
    CAPTION("trID", "ID", false),
    CAPTION("trName", "Name", false),
    CAPTION("trAddress", "Address", false),
    CAPTION("trTel", "Tel", false),
    CAPTION("trLicence", "Dr. license #", false),
};

// ---- buildings

const DataField buildingData[] = {
    {"Description", Form::Text, "buildings.description"},
    {"Address", Form::Text, "buildings.address"},
    {"City", Form::Text, "buildings.City"},
    {"Tel", Form::Text, "buildings.tel"},
    {"Apts", Form::Text, "buildings.apartments"},
    {"State", Form::Text, "buildings.provstate"},
};

// Captions of the buildings list; its total comes from countTotal rather than from this table.
const Caption buildingCaptions[] = {
    CAPTION("Buildings", "Buildings Report", false),
    CAPTION("trApts", "# Apts/Suites", false),
    CAPTION("trTel", "Tel", false),
    CAPTION("trAddress", "Address", false),
    CAPTION("trState", "State/Prov.", false),
    CAPTION("trCity", "City", false),
    CAPTION("trDescription", "Description", false),
};

// ---- vendors

const DataField vendorData[] = {
    {"Name", Form::Text, "name"},
    {"Contact", Form::Text, "contact"},
    {"Tel", Form::Text, "tel"},
    {"Address", Form::Text, "address"},
    {"City", Form::Text, "city"},
    {"VendorCategory", Form::Text, "type"},
};

// The "Name" field is headed "Vendor" in the printed list.
const Caption vendorCaptions[] = {
    CAPTION("Vendors", "Vendors", false),
    CAPTION("trName", "Vendor", false),
    CAPTION("trContact", "Contact", false),
    CAPTION("trTel", "Tel", false),
    CAPTION("trAddress", "Address", false),
    CAPTION("trCity", "City", false),
    CAPTION("trVendorCategory", "Category", false),
};

// ---- apartments

const DataField apartmentData[] = {
    {"Building", Form::Text, "buildings.description"},
    {"AptNum", Form::Text, "apartments.suite"},
    {"Tenant", Form::Text, "tenname"},
};

// Kept apart from apartmentData only so that "Floor", with its null check, is answered between the
// two tables; rent prints as money and every other column as text.
const DataField apartmentDataAfterFloor[] = {
    {"Beds", Form::Text, "apartments.bedrooms"},
    {"Baths", Form::Text, "apartments.bathrooms"},
    {"Rent", Form::Money, "apartments.rent"},
    {"BID", Form::Text, "apartments.bid"},
};

// The building label carries a colon, the column headings do not.
const Caption apartmentCaptions[] = {
    CAPTION("trBuilding", "Building", true),
    CAPTION("trAptNum", "Apt/Suite #", false),
    CAPTION("trTenant", "Tenant", false),
    CAPTION("trFloor", "Floor", false),
    CAPTION("trBeds", "# Beds", false),
    CAPTION("trBaths", "# Baths", false),
    CAPTION("trRent", "Rent", false),
};

// ---- equipment

const DataField equipmentData[] = {
    {"PurchaseDate", Form::Date, "PurchaseDate"},
    {"Description", Form::Text, "Description"},
    {"Serial", Form::Text, "serial"},
    {"Model", Form::Text, "model"},
    {"Brand", Form::Text, "brand"},
};

// "trBuilding" and "trApartment" label the building and apartment taken from the caller's
// headings, not from the rows, since every row of this report is equipment of one apartment.
const Caption equipmentCaptions[] = {
    CAPTION("Equipment", "Equipment Report", false),
    CAPTION("trBuilding", "Building", true),
    CAPTION("trApartment", "Suite/Apt #", true),
    CAPTION("trDescription", "Description", false),
    CAPTION("trSerial", "Serial #", false),
    CAPTION("trModel", "Model", false),
    CAPTION("trBrand", "Brand", false),
    CAPTION("trPurchaseDate", "Purchase Date", false),
};

// ---- maintenance

const DataField maintenanceData[] = {
    {"Date", Form::Date, "maintenance.ldate"},
    {"Description", Form::Text, "maintenance.description"},
    {"Type", Form::Text, "maintenance.typex"},
    {"Status", Form::Text, "maintenance.status"},
    {"Priority", Form::Text, "maintenance.priority"},
    {"Vendor", Form::Text, "vendors.name"},
};

// Only when the caller names no apartment: then every row carries its own.
const DataField maintenancePlaceData[] = {
    {"Building", Form::Text, "buildings.description"},
    {"Apartment", Form::Text, "apartments.suite"},
};

// Cost is answered whether or not the caller gave headings, after the place fields that are
// answered only without them.
const DataField maintenanceCostData[] = {
    {"Cost", Form::Money, "maintenance.cost"},
};

// Title and building label, answered before the caller's Building and Apartment texts are tried.
const Caption maintenanceCaptions[] = {
    CAPTION("Maintenance", "Maintenance Report", false),
    CAPTION("trBuilding", "Building", true),
};

// Column headings of the maintenance list, the apartment label with a colon.
const Caption maintenanceColumnCaptions[] = {
    CAPTION("trApartment", "Apt/Suite #", true),
    CAPTION("trDate", "Date", false),
    CAPTION("trDescription", "Description", false),
    CAPTION("trType", "Type", false),
    CAPTION("trStatus", "Status", false),
    CAPTION("trPriority", "Priority", false),
    CAPTION("trVendor", "Vendor", false),
    CAPTION("trCost", "Cost", false),
};

// ---- expiring leases

const DataField leaseData[] = {
    {"Building", Form::Text, "buildings.description"},
    {"Suite", Form::Text, "apartments.suite"},
    {"Tenant", Form::Text, "fullname"},
    {"LeaseStart", Form::Date, "agreements.leasestart"},
    {"LeaseEnd", Form::Date, "agreements.leaseend"},
};

// Captions of the lease list; its title is the caller's text answered as "ExpiringLeases".
const Caption leaseCaptions[] = {
    CAPTION("trBuilding", "Building", false),
    CAPTION("trSuite", "Apt/Suite #", false),
    CAPTION("trTenant", "Tenant", false),
    CAPTION("trLeaseStart", "Lease Start", false),
    CAPTION("trLeaseEnd", "Lease End", false),
};

// ---- recurring bills

const DataField billData[] = {
    {"StartDate", Form::Date, "recur.startdate"},
    {"NextDate", Form::Date, "recur.nextdate"},
    {"EndDate", Form::Date, "recur.enddate"},
    {"Amount", Form::Money, "recur.amount"},
    {"Type", Form::Text, "recur.type"},
    {"Frequency", Form::Text, "frequency.name"},
};

// The building, apartment and tenant labels carry a colon; their values come from the caller's
// texts through billEntries (tenant 0, building 1, apartment 2).
const Caption billCaptions[] = {
    CAPTION("Bills", "Recurring Bills", false),
    CAPTION("trBuilding", "Building", true),
    CAPTION("trApartment", "Suite/Apt #", true),
    CAPTION("trTenant", "Tenant", true),
    CAPTION("trType", "Type", false),
    CAPTION("trAmount", "Amount", false),
    CAPTION("trFrequency", "Frequency", false),
    CAPTION("trStartDate", "Start Date", false),
    CAPTION("trEndDate", "End Date", false),
    CAPTION("trNextDate", "Next Date", false),
};

// ---- tenant details

const DataField tenantDetailData[] = {
    {"ID", Form::Text, "id"},
};

// Answered after "Name", which joins first and last name and so has no single column; dates of
// birth print through the short date form.
const DataField tenantDetailDataAfterName[] = {
    {"Address", Form::Text, "address"},
    {"Company", Form::Text, "company"},
    {"City", Form::Text, "city"},
    {"State", Form::Text, "state"},
    {"Zip", Form::Text, "postalcode"},
    {"Phone", Form::Text, "tel"},
    {"DriversLicense", Form::Text, "driverslicense"},
    {"DriversLicenseProv", Form::Text, "driverslicenseprov"},
    {"SSN", Form::Text, "insurenum"},
    {"DOB", Form::Date, "dob"},
    {"Occupation", Form::Text, "occupation"},
    {"Employer", Form::Text, "employer"},
};

// Answered after "Status", which is worked out from the active flag; the card expiry is a date and
// the income an amount.
const DataField tenantDetailDataAfterStatus[] = {
    {"CreditCard", Form::Text, "cctype"},
    {"CCNum", Form::Text, "ccardnum"},
    {"Expiry", Form::Date, "ccardexpire"},
    {"Income", Form::Money, "income"},
    {"Bank", Form::Text, "bankname"},
    {"Branch", Form::Text, "branch"},
    {"AccNum", Form::Text, "accnum"},
};

// Answered after "Type", which is worked out from the account type flag.
const DataField tenantDetailDataAfterType[] = {
    {"EmergencyName", Form::Text, "notifyname"},
    {"EmergencyTel", Form::Text, "notifytel"},
    {"EmergencyRel", Form::Text, "notifyrel"},
    {"Notes", Form::Text, "notes"},
    {"Incidents", Form::Text, "incidents"},
};

// Section titles, Notes and Incidents have no colon; every other label has one.
const Caption tenantDetailCaptions[] = {
    CAPTION("TenantDetails", "Tenant Details", false),
    CAPTION("trPersonalInfo", "Personal Information", false),
    CAPTION("trID", "ID", true),
    CAPTION("trName", "Name", true),
    CAPTION("trCompany", "Company", true),
    CAPTION("trAddress", "Address", true),
    CAPTION("trCity", "City", true),
    CAPTION("trState", "State", true),
    CAPTION("trZip", "Zip", true),
    CAPTION("trPhone", "Phone", true),
    CAPTION("trDriversLicense", "Drivers Lic.", true),
    CAPTION("trDriversLicenseProv", "Dr. Lic. Provider", true),
    CAPTION("trSSN", "SSN #", true),
    CAPTION("trDOB", "Date of Birth", true),
    CAPTION("trOccupation", "Occupation", true),
    CAPTION("trEmployer", "Employer", true),
    CAPTION("trStatus", "Status", true),
    CAPTION("trFinancialInfo", "Financial Information", false),
    CAPTION("trCreditCard", "Credit Type", true),
    CAPTION("trCCNum", "Credit Card #", true),
    CAPTION("trExpiry", "Expiry Date", true),
    CAPTION("trIncome", "Income", true),
    CAPTION("trBank", "Bank", true),
    CAPTION("trBranch", "Branch", true),
    CAPTION("trAccNum", "Account #", true),
    CAPTION("trType", "Account Type", true),
    CAPTION("trEmergency", "Emergency Contact", false),
    CAPTION("trEmergencyName", "Name", true),
    CAPTION("trEmergencyTel", "Tel", true),
    CAPTION("trEmergencyRel", "Relationship", true),
    CAPTION("trNotes", "Notes", false),
    CAPTION("trIncidents", "Incidents", false),
};

// ---- late payments (its captions are with the other money reports)

const DataField lateData[] = {
    {"Date", Form::Date, "charges.fordate"},
    {"Amount", Form::Money, "charges.amt"},
    {"Building", Form::Text, "buildings.description"},
    {"Suite", Form::Text, "apartments.suite"},
    {"Tenant", Form::Text, "fullname"},
    {"Type", Form::Text, "charges.type"},
};

// The group of a late charge: its apartment and the tenant who owes it. After a turnover an
// apartment's overdue charges belong to more than one tenant, and each is dunned for his own.
QString lateGroup(const QString &apartment, const QString &tenant)
{
    // Example: apartment id "12" and tenant id "7" give "12/7"; the slash keeps "12/7" and "1/27"
    // apart, which plain concatenation would both make "127".
    return apartment + QLatin1Char('/') + tenant;
}

// The text of a value as answerIn prints it, from `shown` when the run met the value before. A run
// of many different values does not grow it without end.
template <class Key>
QString shownText(QHash<Key, QString> &shown, Key key, Form form, const QVariant &value)
{
    // Keys are Julian day numbers for dates and the amount itself for money, so one cache serves
    // each form.
    const auto known = shown.constFind(key);
    if (known != shown.constEnd())
        return *known;
    // At 4096 entries the whole cache is dropped rather than trimmed; the values met afterwards
    // are formatted again and cached anew.
    if (shown.size() >= 4096)
        shown.clear();
    // Formatted the same way answerIn formats it outside a run, so cached and uncached answers
    // read alike.
    const QString text = answerIn(form, value).toString();
    shown.insert(key, text);
    return text;
}

} // namespace

TiberneReport::TiberneReport(QObject *parent)
    : QObject(parent)
{
}

TiberneReport::~TiberneReport() = default;

void TiberneReport::setPdfOutputForTests(const QString &path)
{
    // Tests set a path before printing to get a file instead of a preview; setting an empty path
    // brings the preview back.
    pdfOutputForTests = path;
}

QString TiberneReport::pdfOutputPathForTests()
{
    return pdfOutputForTests;
}

// %L1 uses the locale's group separator, width 15 right-aligns with blanks and 'f', 2 gives two
// decimals; for example 1234.5 gives "1,234.50" preceded by seven blanks in an English locale.
QString TiberneReport::money(double amount)
{
    // Rounded as the books round, not as the binary fraction prints: 750.345 shows as 750.35.
    return QStringLiteral("%L1").arg(DecimalRound::rounded(amount), 15, 'f', 2, QLatin1Char(' '));
}

// ---- runs

void TiberneReport::run(const QString &templatePath, const char *valueSlot, const char *dsInfoSlot)
{
    // What is kept to answer the engine's questions quickly lives no longer than the run, however it
    // ends: the preview runs the report again and again, but only while it is open, and the rows may
    // change or go once it is closed.
    struct RunScope
    {
        // Marks the run as started and forgets any cached row, so nothing read before the run
        // answers during it.
        explicit RunScope(TiberneReport *builder)
            : builder(builder)
        {
            // While `running` is true, recordAt, cell, shownDate, shownMoney and
            // setValueLatePayments use their per-run caches; readRows and finishedWith refuse to
            // act.
            builder->running = true;
            builder->cachedRow = -1;
            builder->answeredRow = -1;
        }
        // Runs when run returns and also when it leaves by an exception, emptying every per-run
        // cache so that the model's rows can change or be cleared afterwards.
        ~RunScope()
        {
            builder->running = false;
            builder->cachedRow = -1;
            builder->cachedRecord = QSqlRecord();
            builder->answeredRow = -1;
            builder->rowAnswers.clear();
            builder->lateColumns.clear();
            builder->runColumns.clear();
            builder->shownDates.clear();
            builder->shownAmounts.clear();
        }
        TiberneReport *builder;
    } scope(this);
    // Deleted however the run ends, also when a value slot throws.
    QScopedPointer<RptEngine> engine(new RptEngine(this));
    // The template is loaded before the slots are connected; the path is a resource path chosen by
    // each print method.
    engine->loadReport(templatePath);
    // valueSlot and dsInfoSlot are SLOT() strings given by the print methods, and their argument
    // lists must match SetValueSignal and SetDSInfoSignal.
    connect(engine.data(), SetValueSignal, this, valueSlot);
    connect(engine.data(), SetDSInfoSignal, this, dsInfoSlot);
    // A save or a print to a file that fails is told over the preview, with the file and the reason.
    connect(engine.data(), &RptEngine::outputFailed, this, [](const QString &fileName, const QString &reason) {
        // The active modal window, normally the preview, is the warning's parent; the file name is
        // shown with the platform's separators.
        MsgBox::warning(QApplication::activeModalWidget(), tr("The report could not be written to %1.\n\n%2")
                                                               .arg(QDir::toNativeSeparators(fileName), reason));
    });
    // Without a test path the engine's print dialog and preview run; with one the report goes
    // straight to a PDF at that path.
    if (pdfOutputForTests.isEmpty())
        engine->printExec(true, false, QString());
    else
        engine->printPDF(pdfOutputForTests, false);
}

// Returns true with the number of rows read, or false when a run is in progress or the read gave a
// negative count; the busy state begun here lasts until finishedWith.
bool TiberneReport::readRows(QSqlQueryModel *model, int &rows)
{
    // A report asked for from inside a slot, or while any engine runs, is refused before the model
    // is touched, since the running report still reads its rows.
    if (running || RptEngine::runInProgress()) {
        qCDebug(velloranLog) << "a report asked for while another runs is refused";
        return false;
    }
    // The rows read, whatever the report works out from them before it runs, and the run's start.
    busyUntilOutput();
    {
        // The block closes the progress window before the caller goes on to total the rows and
        // start the engine.
        RptRunProgress progress(nullptr, tr("Reading the report"));
        progress.begin(tr("Rows read: %1"), 0);
        // The lambda passes each running count to the progress window and returns its answer to
        // fetchAllRows.
        rows = fetchAllRows(model, [&progress](int soFar) { return progress.step(soFar); });
    }
    // Zero rows counts as success: the report still prints, with only its captions and totals.
    if (rows >= 0)
        return true;
    // On a failed or cancelled read the busy state ends here, and the rows are released only if
    // the caller marked this model with releaseRowsAfterOutput.
    finishedWith(model);
    return false;
}

void TiberneReport::releaseRowsAfterOutput(QSqlQueryModel *model)
{
    // A null model unmarks; the statement is remembered so that finishedWith clears the model only
    // while it still holds that query.
    rowsToRelease = model;
    statementToRelease = model ? model->query().lastQuery() : QString();
}

void TiberneReport::busyUntilOutput()
{
    // Created only once: printDeposits, printPayments, printLatePayments and printByBuilding call
    // readRows and then print, which calls it again, and the second call keeps the busy state the
    // first one began.
    if (!busy)
        busy.reset(new LongWork);
}

void TiberneReport::finishedWith(QSqlQueryModel *model)
{
    // A report asked for inside a running one is refused; the running one's rows and cursor stay until
    // it is over.
    if (running || RptEngine::runInProgress())
        return;
    busy.reset();
    // Example: with model M marked while it held statement S, the rows go only if M is passed and
    // still has S as its last query; if M has run another statement since, its rows stay.
    const bool release = model && rowsToRelease == model && model->query().lastQuery() == statementToRelease;
    // The mark is cleared whether or not the rows go, so it applies to one report only.
    rowsToRelease = nullptr;
    statementToRelease.clear();
    if (!release)
        return;
    // The rows are cleared before the engine is asked to give back freed memory.
    model->clear();
    RptEngine::giveBackFreedMemory();
}

int TiberneReport::print(QSqlQueryModel *model, const QString &templatePath, const char *valueSlot,
                         const char *dsInfoSlot)
{
    // However the run ends, a value slot's throw included, its rows and the command's cursor go after it.
    const auto done = qScopeGuard([this, model] { finishedWith(model); });
    int rows = 0;
    if (readRows(model, rows)) {
        // The slots read rows from this member, which is set only once the rows have been read.
        this->model = model;
        run(templatePath, valueSlot, dsInfoSlot);
    }
    // The command gets 1 whether the report printed, was refused or was cancelled.
    return 1;
}

int TiberneReport::printTitled(QSqlQueryModel *model, const QStringList &headings, const QString &templatePath,
                               const char *valueSlot, const char *dsInfoSlot)
{
    // The first of the caller's texts is also the title that the cashbook reports answer for
    // "Range".
    this->headings = headings;
    title = heading(0);
    return print(model, templatePath, valueSlot, dsInfoSlot);
}

int TiberneReport::printOwners(QSqlQueryModel *model, const QString &)
{
    // The unnamed text parameter is not used by this report.
    return print(model, QStringLiteral(":/Reports/owners.xml"),
                 SLOT(setValueOwner(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoOwner(DataSetInfo &)));
}

int TiberneReport::printTenants(QSqlQueryModel *model, bool waitingList, const QString &)
{
    // Chooses between the tenants report's and the waiting list's title and total caption.
    this->waitingList = waitingList;
    return print(model, QStringLiteral(":/Reports/tenants.xml"),
                 SLOT(setValueTenants(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoTenants(DataSetInfo &)));
}

int TiberneReport::printBuildings(QSqlQueryModel *model, const QString &)
{
    try {
        // An exception of QException's kind that leaves print is logged, and the command still
        // returns 1.
        return print(model, QStringLiteral(":/Reports/buildings.xml"),
                     SLOT(setValueBuildings(const int, const QString, QVariant &, const int)),
                     SLOT(setDSInfoBuildings(DataSetInfo &)));
    } catch (const QException &e) {
        qCDebug(velloranLog) << e.what();
    }
    return 1;
}

int TiberneReport::printVendors(QSqlQueryModel *model, const QString &)
{
    return print(model, QStringLiteral(":/Reports/vendors.xml"),
                 SLOT(setValueVendors(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoVendors(DataSetInfo &)));
}

int TiberneReport::printTenantDetails(QSqlQueryModel *model, const QString &)
{
    return print(model, QStringLiteral(":/Reports/tenantDetails.xml"),
                 SLOT(setValueTenantDetails(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoTenantDetails(DataSetInfo &)));
}

int TiberneReport::printExpiringLeases(QSqlQueryModel *model, const QString &title)
{
    // Clearing the headings leaves only the given title, which answers the "ExpiringLeases" field.
    headings.clear();
    this->title = title;
    return print(model, QStringLiteral(":/Reports/leaseExpiry.xml"),
                 SLOT(setValueExpiringLeases(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoExpiringLeases(DataSetInfo &)));
}

int TiberneReport::printDeposits(QSqlQueryModel *model, const QStringList &texts)
{
    // The total needs every row, not only the first batch the model holds.
    int rows = 0;
    // A refused or cancelled read returns before any total is reset, and nothing prints.
    if (!readRows(model, rows))
        return 1;
    grandTotal = 0.0;
    // Outside a run recordAt's cache is off, so each row's record is read fresh; every amount is
    // rounded as it prints before it is added, so the total equals the sum of the printed lines.
    for (int row = 0; row < rows; ++row)
        grandTotal += DecimalRound::rounded(model->record(row).value(QStringLiteral("amount")).toDouble());
    // The texts fill the receipt's tenant block: tenant number at 0, name at 1, through the phone
    // at 10.
    headings = texts;
    return print(model, QStringLiteral(":/Reports/deposits.xml"),
                 SLOT(setValueDeposits(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoDeposits(DataSetInfo &)));
}

int TiberneReport::printApartments(QSqlQueryModel *model, const QStringList &headings)
{
    // Index 0 is the report title, 1 the subtotal caption and 2 the total caption, as
    // setValueApartments reads them.
    this->headings = headings;
    return print(model, QStringLiteral(":/Reports/apartments.xml"),
                 SLOT(setValueApartments(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoApartments(DataSetInfo &)));
}

int TiberneReport::printBills(QSqlQueryModel *model, const QStringList &headings)
{
    this->headings = headings;
    return print(model, QStringLiteral(":/Reports/bills.xml"),
                 SLOT(setValueBills(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoBills(DataSetInfo &)));
}

int TiberneReport::printEquipment(QSqlQueryModel *model, const QStringList &headings)
{
    // Index 0 names the building and 1 the apartment shown above the equipment list.
    this->headings = headings;
    return print(model, QStringLiteral(":/Reports/Equipment.xml"),
                 SLOT(setValueEquipment(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoEquipment(DataSetInfo &)));
}

int TiberneReport::printMaintenance(QSqlQueryModel *model, const QStringList &headings)
{
    // Empty headings make every row print its own building and suite; otherwise 0 and 1 name the
    // one building and apartment for the whole report.
    this->headings = headings;
    return print(model, QStringLiteral(":/Reports/maintenance.xml"),
                 SLOT(setValueMaintenance(const int, const QString, QVariant &, const int)),
                 SLOT(setDSInfoMaintenance(DataSetInfo &)));
}

int TiberneReport::printCashbook(QSqlQueryModel *model, const QStringList &headings)
{
    // Index 0 is the date range answered as "Range", and indexes 1 to 5 fill the cashbook's labels
    // and title through cashbookEntries.
    return printTitled(model, headings, QStringLiteral(":/Reports/cashbook.xml"),
                       SLOT(setValueCashbook(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoCashbook(DataSetInfo &)));
}

int TiberneReport::printCashbookHeading(QSqlQueryModel *model, const QStringList &headings, bool incomeReport)
{
    // Read only for the amount caption of a page that has no row to decide it.
    incomeByParty = incomeReport;
    return printTitled(model, headings, QStringLiteral(":/Reports/cashbook2.xml"),
                       SLOT(setValueCashbookHeading(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoCashbookHeading(DataSetInfo &)));
}

int TiberneReport::printPayments(QSqlQueryModel *model, const QStringList &headings)
{
    // A transaction spans as many rows as the bills it paid: its total counts once, and its block
    // keeps the place of its first row, so that the blocks follow the statement's date order.
    int rows = 0;
    if (!readRows(model, rows))
        return 1;
    grandTotal = 0.0;
    groupFirstRow.clear();
    for (int row = 0; row < rows; ++row) {
        const QSqlRecord record = model->record(row);
        const QString transaction = columnText(record, "trans.transid");
        // Example: transaction 41 on rows 0 and 1 and transaction 42 on row 2 give {41: 0, 42: 2},
        // and the paid total of 41 is added once, not twice.
        if (groupFirstRow.contains(transaction))
            continue;
        groupFirstRow.insert(transaction, row);
        grandTotal += DecimalRound::rounded(record.value(QStringLiteral("trans.paytotal")).toDouble());
    }
    // The sum of rounded totals is rounded again, so the grand total has exactly cents.
    grandTotal = DecimalRound::rounded(grandTotal);
    return printTitled(model, headings, QStringLiteral(":/Reports/paymentsreport.xml"),
                       SLOT(setValuePayments(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoPayments(DataSetInfo &)));
}

int TiberneReport::printPaymentsSummary(QSqlQueryModel *model, const QStringList &headings)
{
    // Both columns are read by position in setValuePaymentsSummary, so the statement's column
    // names do not matter.
    return printTitled(model, headings, QStringLiteral(":/Reports/paymentssummary.xml"),
                       SLOT(setValuePaymentsSummary(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoPaymentsSummary(DataSetInfo &)));
}

int TiberneReport::printReceipt(QSqlQueryModel *model, const QStringList &headings)
{
    // The receipt's tenant, invoice and amount texts all come from the caller's list, by position;
    // only the bill lines come from rows.
    return printTitled(model, headings, QStringLiteral(":/Reports/receipt.xml"),
                       SLOT(setValueReceipt(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoReceipt(DataSetInfo &)));
}

int TiberneReport::printLatePayments(QSqlQueryModel *model, const QStringList &texts)
{
    // The totals are taken from all rows before the engine starts, so that they do not depend on
    // which values it asks for, how often, or in which order.
    int rows = 0;
    if (!readRows(model, rows))
        return 1;
    grandTotal = 0.0;
    groupTotals.clear();
    groupFirstRow.clear();
    // Three columns of every row, read as the row's record would read them, without making the record.
    const QSqlRecord columns = model->record();
    // A column the statement lacks gives -1, which the lambda below reads as an invalid value: an
    // empty part of the group text, or an amount of 0.
    const int apartmentColumn = columns.indexOf(QStringLiteral("charges.apid"));
    const int tenantColumn = columns.indexOf(QStringLiteral("charges.tid"));
    const int amountColumn = columns.indexOf(QStringLiteral("charges.amt"));
    const auto value = [model](int row, int column) {
        return column < 0 ? QVariant() : model->data(model->index(row, column), Qt::EditRole);
    };
    // The engine asks for the fields of a row by name, several times each: their columns are found
    // here once for the run, the apartment's and the tenant's last.
    lateColumns.clear();
    // Layout relied on by answerLateRow: one position for each lateData entry in table order, then
    // the apartment's and the tenant's; setValueLatePayments checks for exactly that count before
    // using them.
    for (const DataField &entry : lateData)
        lateColumns.append(columns.indexOf(QLatin1String(entry.column)));
    lateColumns.append(apartmentColumn);
    lateColumns.append(tenantColumn);
    for (int row = 0; row < rows; ++row) {
        // Example: apartment 12 and tenant 7 make the group "12/7", the same text
        // setValueLatePayments builds for that row.
        const QString group = lateGroup(value(row, apartmentColumn).toString(), value(row, tenantColumn).toString());
        // Each row as it prints, so that the rows add up to their totals.
        const double amount = DecimalRound::rounded(value(row, amountColumn).toDouble());
        grandTotal += amount;
        // The first amount of a group inserts its total at 0.0 and adds to it.
        groupTotals[group] += amount;
        // Only the first row of a group is kept, for groupKey to order the groups as the statement
        // did.
        if (!groupFirstRow.contains(group))
            groupFirstRow.insert(group, row);
    }
    return printTitled(model, texts, QStringLiteral(":/Reports/latepayments.xml"),
                       SLOT(setValueLatePayments(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoLatePayments(DataSetInfo &)));
}

// ---- shared answers

QString TiberneReport::groupKey(const QString &key) const
{
    // The engine sorts groups by this text: the row where the group first appears, written with
    // leading zeros, keeps the statement's order (9 before 10).
    return QStringLiteral("%1").arg(groupFirstRow.value(key), 9, 10, QLatin1Char('0'));
}

int TiberneReport::rowCount() const
{
    // No model yet means no rows, so the total captions print 0.
    return model ? model->rowCount() : 0;
}

bool TiberneReport::recordAt(int recNo, QSqlRecord &record) const
{
    // False only for a negative record number or no model; a number past the last row still gives
    // a record, with the columns and no values.
    if (recNo < 0 || !model)
        return false;
    // The engine asks for one record's fields one after another, and for each of them several times;
    // while it runs the rows stay as they are, so the record last read answers again.
    if (running && recNo == cachedRow) {
        record = cachedRecord;
        return true;
    }
    record = model->record(recNo);
    if (running) {
        cachedRow = recNo;
        // Only one record is kept, so asking for the rows alternately reads each of them again.
        cachedRecord = record;
    }
    return true;
}

int TiberneReport::rowOf(int recNo) const
{
    // A record number past the rows (the first record of a report without any) still has its fields
    // answered, each as a column of no value, as the record of a row that is not there reads them.
    return recNo >= 0 && model ? recNo : -1;
}

QVariant TiberneReport::cell(int row, const char *column) const
{
    // Outside a run the column is found by name in the row's whole record, as recordAt would read
    // it.
    if (!running)
        return model->record(row).value(QLatin1String(column));
    // The engine asks for every field of every row, and again in its second pass: each column is
    // found once a run, and the row read cell by cell instead of as a record of all its columns.
    auto found = runColumns.constFind(column);
    // A column's position is looked up once a run and kept even when it is missing (-1), so a
    // missing column is not searched for again.
    if (found == runColumns.constEnd())
        found = runColumns.insert(column, model->record().indexOf(QLatin1String(column)));
    // An index past the last row gives an invalid value, the same as a missing column.
    return *found < 0 ? QVariant() : model->data(model->index(row, *found), Qt::EditRole);
}

QString TiberneReport::shownDate(const QVariant &value) const
{
    // Outside a run nothing is cached and the date is formatted directly.
    if (!running)
        return answerIn(Form::Date, value).toString();
    // Different values of the same day share one cache entry through their Julian day number.
    return shownText(shownDates, value.toDate().toJulianDay(), Form::Date, value);
}

QString TiberneReport::shownMoney(double amount) const
{
    // Outside a run the amount is formatted directly; during one, by its exact double value.
    if (!running)
        return money(amount);
    return shownText(shownAmounts, amount, Form::Money, amount);
}

QString TiberneReport::shownMoneyOrBlank(double amount) const
{
    // Amounts that stand for "nothing here" print as an empty cell.
    return amount == 0.0 ? QString() : shownMoney(amount);
}

QString TiberneReport::heading(int index) const
{
    // An index past the caller's list gives an empty string, so a shorter list leaves those fields
    // blank.
    return headings.value(index);
}

QString TiberneReport::captionWithColon(const QString &translated) const
{
    // The colon is the translated ":" that Caption entries use.
    return translated + tr(":");
}

QString TiberneReport::countTotal(const QString &translated) const
{
    // Example: "Total number of buildings" with 12 rows gives "Total number of buildings: 12".
    return QStringLiteral("%1: %2").arg(translated, QString::number(rowCount()));
}

void TiberneReport::answerStandardCount(DataSetInfo &dsInfo) const
{
    // The engine is told of one data set holding every row of the model.
    dsInfo.dataSetName = QStringLiteral("GoodSource");
    dsInfo.dataSetNo = 1;
    dsInfo.recordCount = rowCount();
}

static void logDataSet(const DataSetInfo &dsInfo)
{
    qCDebug(velloranLog).noquote() << QStringLiteral("%1 %2 %3 %4")
                              .arg(dsInfo.dataSetName)
                              .arg(dsInfo.dataSetNo)
                              .arg(dsInfo.recordCount)
                              .arg(dsInfo.reportPage);
}

void TiberneReport::setDSInfoOwner(DataSetInfo &dsInfo)
{
    // The engine's data set info is logged as it arrives and again once answered.
    logDataSet(dsInfo);
    answerStandardCount(dsInfo);
    logDataSet(dsInfo);
}

void TiberneReport::setDSInfoTenants(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoDeposits(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoBuildings(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoApartments(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoBills(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoEquipment(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoVendors(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoMaintenance(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoCashbook(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoCashbookHeading(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoCashbookByBuilding(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoPayments(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoPaymentsSummary(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoLatePayments(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoExpiringLeases(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }
void TiberneReport::setDSInfoReceipt(DataSetInfo &dsInfo) { answerStandardCount(dsInfo); }

// One tenant per report, whatever the model holds.
void TiberneReport::setDSInfoTenantDetails(DataSetInfo &dsInfo)
{
    dsInfo.dataSetName = QStringLiteral("GoodSource");
    dsInfo.dataSetNo = 1;
    // With an empty model the one record reads as a row that is not there, so its fields print
    // empty and its captions still print.
    dsInfo.recordCount = 1;
}

// ---- list reports

void TiberneReport::setValueOwner(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    // The record number is logged for each field asked for.
    qCDebug(velloranLog).noquote().nospace() << "recno: " << recNo;
    QSqlRecord record;
    // Without a record, for a negative number or no model, only the captions below answer.
    if (recordAt(recNo, record)) {
        if (answerData(ownerData, record, paramName, paramValue))
            return;
        // The owner's address is set with a single blank before the postal code.
        if (paramName == QLatin1String("Address")) {
            paramValue = addressLine(columnText(record, "owners.address"), columnText(record, "owners.city"),
                                     columnText(record, "owners.state"), columnText(record, "owners.zip"),
                                     QStringLiteral(" "));
            return;
        }
        if (answerData(ownerBuildingData, record, paramName, paramValue))
            return;
    }
    answerCaption(ownerCaptions, paramName, paramValue);
}

void TiberneReport::setValueTenants(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record)) {
        // The tenant's id column is read by the name "ID" before tenantData is tried.
        if (paramName == QLatin1String("ID")) {
            paramValue = columnText(record, "ID");
            return;
        }
        if (paramName == QLatin1String("Name")) {
            // Printed as "Lastname, Firstname".
            paramValue = QStringLiteral("%1, %2").arg(columnText(record, "Lastname"), columnText(record, "firstname"));
            return;
        }
        if (paramName == QLatin1String("Address")) {
            // The tenants list sets the postal code two blanks apart from the state.
            paramValue = addressLine(columnText(record, "address"), columnText(record, "city"),
                                     columnText(record, "state"), columnText(record, "postalcode"),
                                     QStringLiteral("  "));
            return;
        }
        if (answerData(tenantData, record, paramName, paramValue))
            return;
    }
    if (paramName == QLatin1String("Tenants")) {
        // Asked for without a record too, so the title prints on every page.
        paramValue = waitingList ? tr("Tenants On Waitlist") : tr("Tenants Report");
        return;
    }
    if (answerCaption(tenantCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal")) {
        const QString caption = waitingList ? tr("Total number of tenants on waitlist:   ")
                                            : tr("Total number of tenants:   ");
        // Example: 25 rows on the waiting list give "Total number of tenants on waitlist:   25".
        paramValue = caption + QString::number(rowCount());
    }
}

void TiberneReport::setValueBuildings(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    qCDebug(velloranLog).noquote().nospace() << "recno: " << recNo;
    QSqlRecord record;
    // A name that no building column matches falls through to the captions and then to the total.
    if (recordAt(recNo, record) && answerData(buildingData, record, paramName, paramValue))
        return;
    if (answerCaption(buildingCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal"))
        paramValue = countTotal(tr("Total number of buildings"));
}

void TiberneReport::setValueVendors(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record) && answerData(vendorData, record, paramName, paramValue))
        return;
    if (answerCaption(vendorCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal"))
        paramValue = countTotal(tr("Total number of vendors"));
}

void TiberneReport::setValueApartments(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    qCDebug(velloranLog).noquote().nospace() << "recno: " << recNo;
    QSqlRecord record;
    if (recordAt(recNo, record)) {
        if (answerData(apartmentData, record, paramName, paramValue))
            return;
        if (paramName == QLatin1String("Floor")) {
            // An apartment without a floor leaves the field as the engine gave it.
            const QVariant floor = record.value(QStringLiteral("apartments.floor"));
            // A null floor leaves paramValue as the engine passed it, and the later tables and
            // captions do not change it.
            if (!floor.isNull()) {
                paramValue = floor.toString();
                return;
            }
        }
        if (answerData(apartmentDataAfterFloor, record, paramName, paramValue))
            return;
    }
    if (paramName == QLatin1String("Apartments")) {
        // The title comes from the caller, since it differs between the full, occupied and vacant
        // lists.
        paramValue = heading(0);
        return;
    }
    if (answerCaption(apartmentCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal")) {
        // Example: heading 2 "Total apartments" with 40 rows gives "Total apartments: 40".
        paramValue = QStringLiteral("%1: %2").arg(heading(2), QString::number(rowCount()));
        return;
    }
    if (paramName == QLatin1String("trSubTotal"))
        paramValue = captionWithColon(heading(1));
}

void TiberneReport::setValueEquipment(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record) && answerData(equipmentData, record, paramName, paramValue))
        return;
    if (paramName == QLatin1String("Building")) {
        // Every row belongs to the one apartment the caller named, so the place is printed from
        // its texts, not from a row.
        paramValue = heading(0);
        return;
    }
    if (paramName == QLatin1String("Apartment")) {
        paramValue = heading(1);
        return;
    }
    if (answerCaption(equipmentCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal"))
        paramValue = countTotal(tr("Total number of equipment"));
}

void TiberneReport::setValueMaintenance(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record)) {
        if (answerData(maintenanceData, record, paramName, paramValue))
            return;
        // Only without headings; with them, "Building" and "Apartment" fall through to heading(0)
        // and heading(1) below.
        if (headings.isEmpty() && answerData(maintenancePlaceData, record, paramName, paramValue))
            return;
        if (answerData(maintenanceCostData, record, paramName, paramValue))
            return;
    }
    if (answerCaption(maintenanceCaptions, paramName, paramValue))
        return;
    // With headings the whole report is of one place, and its name comes from the caller.
    if (!headings.isEmpty()) {
        if (paramName == QLatin1String("Building")) {
            paramValue = heading(0);
            return;
        }
        if (paramName == QLatin1String("Apartment")) {
            paramValue = heading(1);
            return;
        }
    }
    if (answerCaption(maintenanceColumnCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal"))
        paramValue = countTotal(tr("Total number"));
}

void TiberneReport::setValueExpiringLeases(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record) && answerData(leaseData, record, paramName, paramValue))
        return;
    if (paramName == QLatin1String("ExpiringLeases")) {
        // The title given to printExpiringLeases, which tells which kind of lease list this is.
        paramValue = title;
        return;
    }
    answerCaption(leaseCaptions, paramName, paramValue);
}

// ---- tenant details

void TiberneReport::setValueTenantDetails(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record)) {
        if (answerData(tenantDetailData, record, paramName, paramValue))
            return;
        if (paramName == QLatin1String("Name")) {
            paramValue = QStringLiteral("%1 %2").arg(columnText(record, "firstname"), columnText(record, "lastname"));
            return;
        }
        if (answerData(tenantDetailDataAfterName, record, paramName, paramValue))
            return;
        if (paramName == QLatin1String("Status")) {
            // A non-zero active flag prints "Active"; zero or null prints "Not Active".
            paramValue = record.value(QStringLiteral("active")).toInt() != 0 ? tr("Active") : tr("Not Active");
            return;
        }
        if (answerData(tenantDetailDataAfterStatus, record, paramName, paramValue))
            return;
        if (paramName == QLatin1String("Type")) {
            // A non-zero account type prints "Checking"; zero or null prints "Savings".
            paramValue = record.value(QStringLiteral("acctype")).toInt() != 0 ? tr("Checking") : tr("Savings");
            return;
        }
        if (answerData(tenantDetailDataAfterType, record, paramName, paramValue))
            return;
    }
    answerCaption(tenantDetailCaptions, paramName, paramValue);
}

// ---- money reports

namespace {

// A field answered with one of the caller's texts, by its position in the list.
struct Entry
{
    const char *field;
    // Position in the caller's list; past its end the field prints empty.
    int index;
};

// Matches like answerData, but the value is the caller's text at the entry's index rather than a
// column.
template <size_t N>
bool answerEntry(const Entry (&table)[N], const QStringList &texts, const QString &name, QVariant &value)
{
    for (const Entry &entry : table) {
        if (name != QLatin1String(entry.field))
            continue;
        value = texts.value(entry.index);
        return true;
    }
    return false;
}

// The city line of the receipts: city, comma, postal code, blank, state.
QString cityLine(const QStringList &texts)
{
    // Example: texts 7 "Town", 8 "ST" and 9 "A1B" give "Town,A1B ST".
    return QStringLiteral("%1,%3 %2").arg(texts.value(7), texts.value(8), texts.value(9));
}

// Unqualified column names, as the deposit statement returns them.
const DataField depositData[] = {
    {"Date", Form::Date, "tdate"},
    {"Amount", Form::Money, "amount"},
    {"Method", Form::Text, "paymenttype"},
};

const Caption depositCaptions[] = {
    CAPTION("trAmount", "Amount", false),
    CAPTION("trDate", "Date", false),
    CAPTION("trMethod", "Method", false),
    CAPTION("trTotal", "Total", true),
};

// The tenant block that the deposit and payment receipts share.
const Caption receiptTenantCaptions[] = {
    CAPTION("trTenantNum", "Tenant #", true),
    CAPTION("trBuilding", "Building", true),
    CAPTION("trApt", "Apt/Suite", true),
};

const Entry receiptTenantEntries[] = {
    {"Name", 1}, {"Building", 2}, {"Suite", 3}, {"Company", 4}, {"Add1", 5}, {"Add2", 6}, {"Phone", 10},
};

// The tenant, building and apartment come from the caller's list, not from the rows.
const Entry billEntries[] = {
    {"Building", 1}, {"Apartment", 2}, {"Tenant", 0},
};

const DataField cashbookData[] = {
    {"Date", Form::Date, "cashbook.tdate"},
};

// Category is the alias of the joined categories name column, so it is not qualified by a table.
const DataField cashbookTextData[] = {
    {"Description", Form::Text, "cashbook.description"},
    {"Category", Form::Text, "category"},
    {"Apts", Form::Text, "apartments.suite"},
};

const Caption cashbookCaptions[] = {
    CAPTION("trDate", "Date", false),
    CAPTION("trDescription", "Description", false),
    CAPTION("trIncome", "Income", false),
    CAPTION("trExpense", "Expense", false),
    CAPTION("trCategory", "Category", false),
    CAPTION("trApts", "Apt/Suite #", false),
};

// Index 5 is the report title and 1 to 4 the building and address labels and values; index 0 is
// the range, answered through `title`.
const Entry cashbookEntries[] = {
    {"Cashbook", 5}, {"trBuilding", 1}, {"trAddress", 2}, {"Building", 3}, {"Address", 4},
};

const DataField paymentData[] = {
    {"Date", Form::Date, "trans.tdate"},
    {"TotalDue", Form::Money, "trans.duetotal"},
    {"Name", Form::Text, "fullname"},
    {"Building", Form::Text, "buildings.description"},
    {"Suite", Form::Text, "apartments.suite"},
    {"Invoice", Form::Text, "trans.transid"},
    {"TotalPaid", Form::Money, "trans.paytotal"},
    {"Cash", Form::Money, "trans.cash"},
    {"Check", Form::Money, "trans.mycheck"},
    {"CreditCard", Form::Money, "trans.ccard"},
};

const DataField paymentLineData[] = {
    {"BillDate", Form::Date, "payments.fordate"},
    {"Amount", Form::Money, "payments.amount"},
    {"Type", Form::Text, "payments.type"},
};

const Caption paymentCaptions[] = {
    CAPTION("trName", "Tenant", true),
    CAPTION("trBuilding", "Building", true),
    CAPTION("trSuite", "Apt/Suite #", true),
    CAPTION("trDate", "Date Paid", true),
    CAPTION("trInvoice", "Invoice #", true),
    CAPTION("trTotalDue", "Total Due", true),
    CAPTION("trTotalPaid", "Total Paid", false),
    CAPTION("trCash", "Cash", false),
    CAPTION("trCheck", "Check", false),
    CAPTION("trCreditCard", "Credit Card", false),
    CAPTION("trCheckNum", "Check #", false),
    CAPTION("trCreditNum", "C. Card #", false),
    CAPTION("trBillDate", "Bill Date", false),
    CAPTION("trAmount", "Amount", false),
    CAPTION("trType", "Type", false),
    CAPTION("trGrandTotal", "Grand Total", true),
};

// The date range is at 0 and the report title at 1.
const Entry paymentEntries[] = {
    {"Payment", 1}, {"Range", 0},
};

const Caption summaryCaptions[] = {
    CAPTION("trPaymentSummary", "Payments Collected", false),
    CAPTION("trCashTotal", "Cash Total", true),
    CAPTION("trChecksTotal", "Checks Total", true),
    CAPTION("trCreditTotal", "Credit Card Total", true),
    CAPTION("trGrandTotal", "Grand Total", true),
    CAPTION("trType", "Type", false),
    CAPTION("trTotal", "Total", false),
};

// The method totals and grand total are the caller's texts at 2 to 5; they are printed as given,
// not worked out here.
const Entry summaryEntries[] = {
    {"Payment", 1}, {"Range", 0}, {"CashTotal", 2}, {"ChecksTotal", 3}, {"CreditTotal", 4}, {"GrandTotal", 5},
};

const DataField receiptData[] = {
    {"BillDate", Form::Date, "payments.fordate"},
    {"Amt", Form::Money, "amountdue"},
    {"Paid", Form::Money, "payments.amount"},
    {"Category", Form::Text, "payments.type"},
};

const Caption receiptCaptions[] = {
    CAPTION("trBillDate", "Bill Date", false),
    CAPTION("trCategory", "Category", false),
    CAPTION("trAmt", "Amount Due", false),
    CAPTION("trPaid", "Amount Paid", false),
    CAPTION("trName", "Tenant", true),
    CAPTION("trInvoice", "Invoice #", true),
    CAPTION("trDate", "Date", true),
    CAPTION("trTotalDue", "Total Due", true),
    CAPTION("trTotalPaid", "Total Paid", true),
    CAPTION("trCash", "Cash", true),
    CAPTION("trCheck", "Check", true),
    CAPTION("trCreditCard", "Credit Card", true),
    CAPTION("trSigned", "Signed", false),
};

// Tenant number at 0, invoice at 11, date at 12.
const Entry receiptEntries[] = {
    {"TenantNum", 0}, {"Invoice", 11}, {"Date", 12},
};

// The receipt's amounts come as plain numbers in text.
const Entry receiptAmountEntries[] = {
    {"TotalDue", 13}, {"TotalPaid", 14}, {"Cash", 15}, {"Check", 16}, {"CreditCard", 17},
};

// The group subtotal and grand total labels carry a colon; the column headings do not.
const Caption lateCaptions[] = {
    CAPTION("Payment", "Late Payments Report", false),
    CAPTION("trBuilding", "Building", false),
    CAPTION("trSuite", "Apt/Suite #", false),
    CAPTION("trTenant", "Tenant", false),
    CAPTION("trDate", "Bill Date", false),
    CAPTION("trType", "Type", false),
    CAPTION("trAmount", "Amount", false),
    CAPTION("trSubTotal", "Sub Total", true),
    CAPTION("trGrandTotal", "Grand Total", true),
};

} // namespace

void TiberneReport::setValueDeposits(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    // An exception of QException's kind raised while answering is logged, and the field keeps the
    // value it had.
    try {
        QSqlRecord record;
        if (recordAt(recNo, record) && answerData(depositData, record, paramName, paramValue))
            return;
        if (answerCaption(depositCaptions, paramName, paramValue))
            return;
        if (paramName == QLatin1String("Total")) {
            // The total printDeposits summed from every rounded row, not only those on the page.
            paramValue = money(grandTotal);
            return;
        }
        if (paramName == QLatin1String("TenantNum")) {
            // The number of caller texts is logged before the tenant number at index 0 is
            // answered.
            qCDebug(velloranLog).noquote() << "In printdeposits list count" << headings.size();
            paramValue = heading(0);
            return;
        }
        if (paramName == QLatin1String("trName")) {
            paramValue = captionWithColon(tr("Name"));
            return;
        }
        // Captions are tried before the caller's texts, so a name in both gets the caption.
        if (answerCaption(receiptTenantCaptions, paramName, paramValue)
            || answerEntry(receiptTenantEntries, headings, paramName, paramValue))
            return;
        if (paramName == QLatin1String("City")) {
            paramValue = cityLine(headings);
            return;
        }
        if (paramName == QLatin1String("trSecDeposit"))
            paramValue = tr("Receipt: Security Deposit");
    } catch (const QException &e) {
        qCDebug(velloranLog).noquote() << "setValueDeposits" << e.what();
    }
}

void TiberneReport::setValueBills(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record) && answerData(billData, record, paramName, paramValue))
        return;
    // Bills have no total in this table; "trTotal" counts the rows.
    if (answerCaption(billCaptions, paramName, paramValue) || answerEntry(billEntries, headings, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trTotal"))
        paramValue = countTotal(tr("Total number of recurring bills"));
}

// What the two cashbook reports answer alike once their amount columns are dealt with.
bool TiberneReport::answerCashbookCommon(int row, const QString &paramName, QVariant &paramValue) const
{
    if (row >= 0) {
        // An entry of no apartment belongs to the office as a whole, and says so in the suite column.
        if (paramName == QLatin1String("Apts") && cell(row, "cashbook.apid").toInt() <= 0) {
            paramValue = tr("Office");
            return true;
        }
        if (paramName == QLatin1String(cashbookData[0].field)) {
            // The date is formatted once per distinct day during a run.
            paramValue = shownDate(cell(row, cashbookData[0].column));
            return true;
        }
        for (const DataField &entry : cashbookTextData) {
            if (paramName == QLatin1String(entry.field)) {
                // These columns print as stored.
                paramValue = cell(row, entry.column).toString();
                return true;
            }
        }
    }
    // The caller's texts are tried only after the row fields, so a row field with the same name
    // wins.
    if (answerEntry(cashbookEntries, headings, paramName, paramValue))
        return true;
    if (paramName == QLatin1String("Range")) {
        paramValue = title;
        return true;
    }
    if (paramName == QLatin1String("trTotal")) {
        paramValue = countTotal(tr("Total number"));
        return true;
    }
    return false;
}

void TiberneReport::setValueCashbook(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    const int row = rowOf(recNo);
    if (row >= 0) {
        if (paramName == QLatin1String("Income")) {
            // A zero amount prints as an empty cell, so an income row shows its income and leaves
            // the expense blank.
            paramValue = shownMoneyOrBlank(cell(row, "cashbook.income").toDouble());
            return;
        }
        if (paramName == QLatin1String("Expense")) {
            paramValue = shownMoneyOrBlank(cell(row, "cashbook.expense").toDouble());
            return;
        }
    }
    if (answerCashbookCommon(row, paramName, paramValue))
        return;
    answerCaption(cashbookCaptions, paramName, paramValue);
}

void TiberneReport::setValueCashbookHeading(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    const int row = rowOf(recNo);
    if (row >= 0) {
        // One amount column: an expense row shows its expense there, under the caption "Expense".
        const bool incomeField = paramName == QLatin1String("Income");
        // Example: a row with income 0 and expense 50 prints 50.00 in the one amount column, under
        // "Expense"; a row with income 30 prints 30.00 under "Income".
        if (incomeField || paramName == QLatin1String("trIncome")) {
            const double income = cell(row, "cashbook.income").toDouble();
            if (incomeField)
                paramValue = shownMoney(income == 0.0 ? cell(row, "cashbook.expense").toDouble() : income);
            else if (row >= rowCount())
                // The heading of a page without entries: there is no row to tell, the report does.
                paramValue = incomeByParty ? tr("Income") : tr("Expense");
            else
                paramValue = income == 0.0 ? tr("Expense") : tr("Income");
            // Both the amount and its caption are answered here, and neither falls through to the
            // fixed captions.
            return;
        }
        if (paramName == QLatin1String("Expense")) {
            paramValue = shownMoneyOrBlank(cell(row, "cashbook.expense").toDouble());
            return;
        }
    }
    if (answerCashbookCommon(row, paramName, paramValue))
        return;
    // The fixed "Income" and "Expense" captions are not used here: the caption of the one amount
    // column was chosen above for each row.
    if (paramName != QLatin1String("trIncome") && paramName != QLatin1String("trExpense"))
        answerCaption(cashbookCaptions, paramName, paramValue);
}

int TiberneReport::printIncomeByBuilding(QSqlQueryModel *model, const QStringList &headings)
{
    // Both reports share printByBuilding, which differs only in the amount column it totals and
    // prints.
    return printByBuilding(model, headings, false);
}

int TiberneReport::printExpenseByBuilding(QSqlQueryModel *model, const QStringList &headings)
{
    return printByBuilding(model, headings, true);
}

int TiberneReport::printByBuilding(QSqlQueryModel *model, const QStringList &headings, bool expense)
{
    // The totals are taken from all rows before the engine starts, as for the late payments.
    int rows = 0;
    if (!readRows(model, rows))
        return 1;
    const char *const amountColumn = expense ? "cashbook.expense" : "cashbook.income";
    // Read by setValueCashbookByBuilding to pick the amount column and its captions.
    expenseByBuilding = expense;
    grandTotal = 0.0;
    buildingTotals.clear();
    groupFirstRow.clear();
    // Two columns of every row, read as the row's record would read them, without making the record.
    const QSqlRecord columns = model->record();
    // The key of the row's building; the office's own entries have none and so read as an empty
    // key.
    const int buildingColumn = columns.indexOf(QStringLiteral("buildings.buildid"));
    const int amountAt = columns.indexOf(QLatin1String(amountColumn));
    const auto value = [model](int row, int column) {
        return column < 0 ? QVariant() : model->data(model->index(row, column), Qt::EditRole);
    };
    for (int row = 0; row < rows; ++row) {
        // Every entry without a building shares the empty key, so the office's entries total as
        // one group, which the statement places last.
        const QString building = value(row, buildingColumn).toString();
        const double amount = DecimalRound::rounded(value(row, amountAt).toDouble());
        grandTotal += amount;
        // The first amount of a building inserts its total at 0.0.
        buildingTotals[building] += amount;
        if (!groupFirstRow.contains(building))
            groupFirstRow.insert(building, row);
    }
    // Sums of rounded amounts are rounded again, so each total has exactly cents.
    grandTotal = DecimalRound::rounded(grandTotal);
    for (double &total : buildingTotals)
        total = DecimalRound::rounded(total);
    return printTitled(model, headings, QStringLiteral(":/Reports/buildingcashbook.xml"),
                       SLOT(setValueCashbookByBuilding(const int, const QString, QVariant &, const int)),
                       SLOT(setDSInfoCashbookByBuilding(DataSetInfo &)));
}

void TiberneReport::setValueCashbookByBuilding(const int recNo, const QString paramName, QVariant &paramValue,
                                               const int)
{
    const int row = rowOf(recNo);
    if (row >= 0) {
        if (paramName == QLatin1String("Amount")) {
            paramValue = shownMoney(cell(row, expenseByBuilding ? "cashbook.expense" : "cashbook.income").toDouble());
            return;
        }
        // The statement orders by building name, then key, then date, so each building's rows
        // stand together and its first row fixes its place among the groups.
        const bool key = paramName == QLatin1String("BuildingKey");
        const bool name = paramName == QLatin1String("Building") || paramName == QLatin1String("trSubTotal");
        if (key || name || paramName == QLatin1String("SubTotal")) {
            const QString building = cell(row, "buildings.buildid").toString();
            if (key) {
                paramValue = groupKey(building);
            } else if (name) {
                // Entries of no apartment belong to no building: they are the office's own.
                const QString buildingName =
                    building.isEmpty() ? tr("Office") : cell(row, "buildings.description").toString();
                paramValue = paramName == QLatin1String("Building") ? buildingName
                                                                    : tr("Total for %1:").arg(buildingName);
            } else {
                // The building's total over all rows, the same on whatever page its subtotal
                // prints.
                paramValue = money(buildingTotals.value(building));
            }
            return;
        }
    }
    if (paramName == QLatin1String("GrandTotal")) {
        // The grand total over every row, rounded in printByBuilding.
        paramValue = money(grandTotal);
        return;
    }
    if (paramName == QLatin1String("trGrandTotal")) {
        paramValue = expenseByBuilding ? tr("Total expense:") : tr("Total income:");
        return;
    }
    if (paramName == QLatin1String("trAmount")) {
        paramValue = expenseByBuilding ? tr("Expense") : tr("Income");
        return;
    }
    if (paramName == QLatin1String("trBuilding")) {
        paramValue = captionWithColon(tr("Building"));
        return;
    }
    // Fields both cashbook layouts share, then the fixed captions.
    if (answerCashbookCommon(row, paramName, paramValue))
        return;
    answerCaption(cashbookCaptions, paramName, paramValue);
}

namespace {

template <size_t N>
const DataField *fieldNamed(const DataField (&table)[N], const QString &name)
{
    for (const DataField &entry : table) {
        if (name == QLatin1String(entry.field))
            return &entry;
    }
    // Null when no entry has that name, which the caller takes as no match.
    return nullptr;
}

} // namespace

void TiberneReport::setValuePayments(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    // Every field of every row is asked for in both passes of each run: read the one cell it needs by
    // the column found once a run, not the row's whole record searched by the column's name.
    const int row = rowOf(recNo);
    if (row >= 0) {
        // Dates and amounts go through the run's caches of formatted values, text prints as
        // stored; a null entry answers nothing.
        const auto answer = [this, row, &paramValue](const DataField *entry) {
            if (!entry)
                return false;
            const QVariant column = cell(row, entry->column);
            if (entry->form == Form::Date)
                paramValue = shownDate(column);
            else if (entry->form == Form::Money)
                paramValue = shownMoney(column.toDouble());
            else
                paramValue = column.toString();
            return true;
        };
        if (answer(fieldNamed(paymentData, paramName)))
            return;
        if (paramName == QLatin1String("CheckNum") || paramName == QLatin1String("CreditNum")) {
            const QString number =
                cell(row, paramName == QLatin1String("CheckNum") ? "trans.checkn" : "trans.ccardn").toString();
            // An empty or null check or card number prints as "-".
            paramValue = number.isEmpty() ? QStringLiteral("-") : number;
            return;
        }
        if (answer(fieldNamed(paymentLineData, paramName)))
            return;
        if (paramName == QLatin1String("InvoiceKey")) {
            // The invoice's first row, recorded by printPayments, orders the invoice blocks by
            // date as the statement does.
            paramValue = groupKey(cell(row, "trans.transid").toString());
            return;
        }
    }
    if (paramName == QLatin1String("GrandTotal")) {
        // The sum over every transaction counted once, as printPayments worked it out.
        paramValue = money(grandTotal);
        return;
    }
    if (answerEntry(paymentEntries, headings, paramName, paramValue))
        return;
    answerCaption(paymentCaptions, paramName, paramValue);
}

void TiberneReport::setValuePaymentsSummary(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record)) {
        // By position: the caller names the total and the method as it likes.
        if (paramName == QLatin1String("Total")) {
            // The first column is the total and the second the payment method, as the summary
            // statement selects them.
            paramValue = money(record.value(0).toDouble());
            return;
        }
        if (paramName == QLatin1String("Type")) {
            paramValue = record.value(1).toString();
            return;
        }
    }
    // The caller's totals and date range are tried before the fixed captions.
    if (answerEntry(summaryEntries, headings, paramName, paramValue))
        return;
    answerCaption(summaryCaptions, paramName, paramValue);
}

void TiberneReport::setValueReceipt(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    QSqlRecord record;
    if (recordAt(recNo, record) && answerData(receiptData, record, paramName, paramValue))
        return;
    // The receipt captions, the shared tenant block and the receipt texts are tried in this order;
    // the first match answers.
    if (answerCaption(receiptCaptions, paramName, paramValue)
        || answerCaption(receiptTenantCaptions, paramName, paramValue)
        || answerEntry(receiptTenantEntries, headings, paramName, paramValue)
        || answerEntry(receiptEntries, headings, paramName, paramValue))
        return;
    if (paramName == QLatin1String("City")) {
        paramValue = cityLine(headings);
        return;
    }
    // A temporary, so a name that is no amount leaves paramValue untouched; the text is read as a
    // number, and text that is not one prints as 0.00.
    QVariant amount;
    if (answerEntry(receiptAmountEntries, headings, paramName, amount))
        paramValue = money(amount.toString().toDouble());
}

bool TiberneReport::answerLateRow(int row, const QString &name, QVariant &value)
{
    // Six here; the two positions after them in lateColumns are the apartment's and the tenant's.
    const int fields = int(sizeof(lateData) / sizeof(lateData[0]));
    // A new row, or answers sized for another layout, starts all answers anew; the same row asked
    // again keeps its answers.
    if (row != answeredRow || rowAnswers.size() != lateColumns.size()) {
        answeredRow = row;
        rowAnswers.fill(QVariant(), lateColumns.size());
    }
    // Worked out when first asked for; every answer is a text, so an invalid one is not known yet.
    const auto answer = [&](int entry) -> const QVariant & {
        // A slot of rowAnswers, filled the first time its field is asked for on this row.
        QVariant &known = rowAnswers[entry];
        if (!known.isValid()) {
            const int column = lateColumns.at(entry);
            const QVariant data = column < 0 ? QVariant() : model->data(model->index(row, column), Qt::EditRole);
            // Entries past lateData, the apartment and tenant ids, print as plain text.
            const Form form = entry < fields ? lateData[entry].form : Form::Text;
            if (form == Form::Date)
                known = shownText(shownDates, data.toDate().toJulianDay(), form, data);
            else if (form == Form::Money)
                known = shownText(shownAmounts, data.toDouble(), form, data);
            else
                known = answerIn(form, data);
        }
        // The reference stays valid while rowAnswers keeps its size, which nothing in this method
        // changes after the fill.
        return known;
    };
    for (int entry = 0; entry < fields; ++entry) {
        if (name == QLatin1String(lateData[entry].field)) {
            value = answer(entry);
            return true;
        }
    }
    const bool key = name == QLatin1String("SuiteNum");
    // Any other name returns false, so the caller goes on to the grand total and the captions.
    if (!key && name != QLatin1String("SubTotal"))
        return false;
    // The group text built from the cached ids equals the key printLatePayments used for
    // groupTotals and groupFirstRow.
    const QString group = lateGroup(answer(fields).toString(), answer(fields + 1).toString());
    value = key ? groupKey(group) : money(groupTotals.value(group));
    return true;
}

void TiberneReport::setValueLatePayments(const int recNo, const QString paramName, QVariant &paramValue, const int)
{
    // Every total comes from the rows themselves, never from the order in which the engine asks:
    // a preview repaints its pages in any order and as often as the user pages back and forth.
    QSqlRecord record;
    // The fast path needs a running report, a row that exists and the column positions
    // printLatePayments prepared (six fields plus two ids); otherwise the row is read as a record.
    if (running && recNo >= 0 && recNo < rowCount()
        && lateColumns.size() == int(sizeof(lateData) / sizeof(lateData[0])) + 2) {
        // When the fast path does not know the name, the record branch is skipped and the totals
        // and captions answer.
        if (answerLateRow(recNo, paramName, paramValue))
            return;
    } else if (recordAt(recNo, record)) {
        if (answerData(lateData, record, paramName, paramValue))
            return;
        // Example: apid 12 and tid 7 give "12/7", so the group subtotal is groupTotals["12/7"].
        const QString group = lateGroup(columnText(record, "charges.apid"), columnText(record, "charges.tid"));
        if (paramName == QLatin1String("SuiteNum")) {
            paramValue = groupKey(group);
            return;
        }
        if (paramName == QLatin1String("SubTotal")) {
            // The group's total over all its rows, the same on whichever page it prints.
            paramValue = money(groupTotals.value(group));
            return;
        }
    }
    if (paramName == QLatin1String("GrandTotal")) {
        // The sum of every rounded charge, taken before the engine started.
        paramValue = money(grandTotal);
        return;
    }
    if (answerCaption(lateCaptions, paramName, paramValue))
        return;
    if (paramName == QLatin1String("trNumber"))
        paramValue = countTotal(tr("Number of Late Payments"));
}
