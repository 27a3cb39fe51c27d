#include "correspondence/lettersdialog.h"
#include "ui_lettersdialog.h"

#include "correspondence/printlistdialog.h"
#include "base/decimalround.h"
#include "base/longwork.h"
#include "datahub/msgbox.h"
#include "datahub/qsqldoublequerymodel.h"
#include "datahub/qsupersqltablemodel.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "platform/wholefile.h"
#include "reports/tibernereport.h"
#include "reportengine/printfilecheck.h"
#include "reportengine/rptrunprogress.h"

#include <QAbstractTextDocumentLayout>
#include <QBitArray>
#include <QDataWidgetMapper>
#include <QDir>
#include <QFile>
#include <QException>
#include <QIntValidator>
#include <QLocale>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringListModel>
#include <QTextDocument>
#include <QTime>

#include <functional>
#include <memory>

namespace {

// The merge fields by number, in the order of the field box.
enum Field {
    FirstTenantField = 0, // 0 to 12: the tenant's own columns
    FirstLeaseField = 13, // 13 to 15 text, 16 to 19 dates, 20 to 23 money
    FirstLeaseDate = 16,
    FirstLeaseMoney = 20,
    NextRent = 24,
    LastPaymentDate = 25,
    ThisMonthRentDue = 26,
    FullDate = 27,
    FullDateWithWeekday = 28,
    MonthName = 29,
    YearNumber = 30,
    TimeOfDay = 31,
    ShortDateField = 32,
    OtherChargesDue = 33,
    AllChargesDue = 34,
    FirstOwnerField = 35, // 35 to 42
    FieldCount = 43
};

const char *const kFieldNames[FieldCount] = {
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant firstname"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant lastname"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant fullname"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Address"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant city"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant State"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant zip/postal code"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant ID"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Company"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Tel"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Email"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Driver's License"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant SSN"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Building Description"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Building Address"),
    QT_TRANSLATE_NOOP("LettersDialog", "Tenant Apartment"),
    QT_TRANSLATE_NOOP("LettersDialog", "Move In Date"),
    QT_TRANSLATE_NOOP("LettersDialog", "Move Out Date"),
    QT_TRANSLATE_NOOP("LettersDialog", "Lease Start"),
    QT_TRANSLATE_NOOP("LettersDialog", "Lease End"),
    QT_TRANSLATE_NOOP("LettersDialog", "Rent"),
    QT_TRANSLATE_NOOP("LettersDialog", "Lease/Damage Deposit"),
    QT_TRANSLATE_NOOP("LettersDialog", "Late Fee Base Rate"),
    QT_TRANSLATE_NOOP("LettersDialog", "Late Fee Per Day"),
    QT_TRANSLATE_NOOP("LettersDialog", "Next Rent"),
    QT_TRANSLATE_NOOP("LettersDialog", "Last Payment Date"),
    QT_TRANSLATE_NOOP("LettersDialog", "This Month Rent Due"),
    QT_TRANSLATE_NOOP("LettersDialog", "Full Date"),
    QT_TRANSLATE_NOOP("LettersDialog", "Full Date With Weekday"),
    QT_TRANSLATE_NOOP("LettersDialog", "Month"),
    QT_TRANSLATE_NOOP("LettersDialog", "Year"),
    QT_TRANSLATE_NOOP("LettersDialog", "HH:MM am/pm"),
    QT_TRANSLATE_NOOP("LettersDialog", "short date"),
    QT_TRANSLATE_NOOP("LettersDialog", "This Month Other Charges Due"),
    QT_TRANSLATE_NOOP("LettersDialog", "This Month All Charges Due"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner fullname"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner Address"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner city"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner State"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner zip/postal code"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner Code"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner Tel"),
    QT_TRANSLATE_NOOP("LettersDialog", "Owner Email"),
};

const int kDefaultPointSize = 11;

QString text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().toHtmlEscaped();
}

QString date(const QVariant &value)
{
    return value.isNull() ? QString() : ShortDate::toText(value.toDate()).toHtmlEscaped();
}

QString money(const QVariant &value)
{
    // A desktop whose digit-group sign is a space of its own (a narrow one in France) would have the
    // letter's HTML reader take it for a plain space, at which a line may break inside the figure: the
    // figure is kept whole by a no-break space, which the reader keeps.
    QString text = QStringLiteral("%L1").arg(DecimalRound::rounded(value.toDouble()), 0, 'f', 2);
    for (QChar &sign : text) {
        if (sign.isSpace())
            sign = QChar::Nbsp;
    }
    return text.toHtmlEscaped();
}

// The lease statement's column of the apartment's key; the owner's key and columns follow it.
const int ApartmentColumn = 12;

// Tenants whose values one run of each statement reads. A larger batch saves runs but gives the
// database a longer list to look up at each.
const int BatchSize = 250;

// One tenant's merge values: the text of each field that can be filled, already escaped for HTML.
// Fields not known stay as typed.
struct TenantValues
{
    QVector<QString> text = QVector<QString>(FieldCount);
    QBitArray known = QBitArray(FieldCount);

    void set(int field, const QString &value)
    {
        text[field] = value;
        known.setBit(field);
    }
    void unset(int field)
    {
        text[field].clear();
        known.clearBit(field);
    }
};

// Reads the merge values of many tenants. Each kind of value has one statement, prepared once and run
// with its rows keyed by tenant: over a batch of tenants at a time for a few of them, or once over the
// whole office when they are more than a batch (a letter to every tenant then costs five passes, where it
// cost eight statements for each tenant).
class MergeReader
{
public:
    // `tenants`: how many tenants will be read. `keepGoing` is asked now and then while rows are read,
    // and the reading stops when it says no.
    MergeReader(const QDate &today, const QString &rentType, int tenants,
                std::function<bool()> keepGoing = [] { return true; })
        : m_rentType(rentType)
        , m_monthStart(today.addDays(1 - today.day()))
        , m_wholeOffice(tenants > BatchSize)
        , m_keepGoing(std::move(keepGoing))
    {
        // The same date and time for every letter of the print.
        m_clock[FullDate - FullDate] = QLocale().toString(today, QLocale::LongFormat).toHtmlEscaped();
        m_clock[FullDateWithWeekday - FullDate] = QLocale::system().toString(today, QLocale::LongFormat).toHtmlEscaped();
        m_clock[MonthName - FullDate] = today.toString(QStringLiteral("MMMM")).toHtmlEscaped();
        m_clock[YearNumber - FullDate] = QString::number(today.year());
        m_clock[TimeOfDay - FullDate] = QTime::currentTime().toString(QStringLiteral("hh:mm AP")).toHtmlEscaped();
        m_clock[ShortDateField - FullDate] = ShortDate::toText(today).toHtmlEscaped();

        // Where a tenant has several rent bills (one stopped with an earlier lease), the first one read
        // is taken; the running rent bill comes first. Of several apartments, see read().
        prepare(m_tenant, QStringLiteral("select tid, firstname, lastname, firstname||' '||lastname, Address, city, "
                                         "State, postalcode, ID, Company, Tel, dat1, driverslicense, insurenum "
                                         "from tenants")
                              + tenantsOnly("where", "tid"));
        // A tenant's apartment, its building and the building's owner come from one row, so that a
        // tenant holding two apartments never gets one's text and the other's owner.
        prepare(m_lease, QStringLiteral("select a.tid, b.Description, b.Address, a.suite, g.movein, g.moveout, "
                                        "g.leasestart, g.LeaseEnd, g.Rent, g.damage, g.latefee, g.perday, a.apid, "
                                        "o.oid, o.name, o.address, o.city, o.state, o.zip, o.Code, o.Tel, o.Email "
                                        "from apartments a inner join buildings b on a.bid = b.buildid left join "
                                        "agreements g on g.rid = a.agreeid left join owners o on o.oid = b.oid")
                             + tenantsOnly("where", "a.tid"));
        prepare(m_nextRent, QStringLiteral("select tid, nextdate from recur where lower(type) = ? and deletedon is null")
                                + tenantsOnly("and", "tid") + QStringLiteral(" order by tid, completed"));
        prepare(m_lastPayment, QStringLiteral("select tid, max(tdate) from trans") + tenantsOnly("where", "tid")
                                   + QStringLiteral(" group by tid"));
        // This month's charges by kind: the rent charges, the others, and all of them.
        prepare(m_charges, QStringLiteral("select tid, sum(case when lower(type) = ? then amt end), sum(case when "
                                          "lower(type) <> ? then amt end), sum(amt) from charges where fordate >= ? "
                                          "and fordate < ?")
                               + tenantsOnly("and", "tid") + QStringLiteral(" group by tid"));
    }

    // The values of `keys` (a batch of them, or all of them over the whole office); a tenant without a
    // row is left out. A statement that cannot be run or read stops the reading: failure() then says
    // why, and what was read is not to be printed.
    QHash<int, TenantValues> read(const QVector<int> &keys)
    {
        QHash<int, TenantValues> tenants;
        if (keys.isEmpty())
            return tenants;
        const QSet<int> wanted(keys.cbegin(), keys.cend());
        if (run(m_tenant, keys)) {
            while (next(m_tenant)) {
                const int key = m_tenant.value(0).toInt();
                if (!wanted.contains(key))
                    continue;
                TenantValues &values = tenants[key];
                for (int field = FirstTenantField; field < FirstLeaseField; ++field)
                    values.set(field, text(m_tenant.value(field - FirstTenantField + 1)));
            }
        }
        if (tenants.isEmpty())
            return tenants;

        if (run(m_lease, keys)) {
            // Of a tenant's apartments the one with the lowest key, however many tenants are read and in
            // whatever order the rows come.
            QHash<int, int> apartmentOf;
            while (next(m_lease)) {
                TenantValues *values = found(tenants, m_lease);
                const int apartment = m_lease.value(ApartmentColumn).toInt();
                const auto taken = apartmentOf.constFind(m_lease.value(0).toInt());
                if (!values || (taken != apartmentOf.constEnd() && taken.value() <= apartment))
                    continue;
                apartmentOf.insert(m_lease.value(0).toInt(), apartment);
                for (int field = FirstLeaseField; field < NextRent; ++field) {
                    const QVariant value = m_lease.value(field - FirstLeaseField + 1);
                    if (field < FirstLeaseDate)
                        values->set(field, text(value));
                    else if (field < FirstLeaseMoney)
                        values->set(field, date(value));
                    else
                        values->set(field, value.isNull() ? QStringLiteral("-") : money(value));
                }
                // A building without an owner leaves the owner's fields as typed.
                const bool owned = !m_lease.value(ApartmentColumn + 1).isNull();
                for (int field = FirstOwnerField; field < FieldCount; ++field) {
                    if (owned)
                        values->set(field, text(m_lease.value(ApartmentColumn + 2 + field - FirstOwnerField)));
                    else
                        values->unset(field);
                }
            }
        }
        if (run(m_nextRent, keys, {m_rentType})) {
            while (next(m_nextRent)) {
                if (TenantValues *values = firstRowOf(tenants, m_nextRent, NextRent))
                    values->set(NextRent, date(m_nextRent.value(1)));
            }
        }

        // Without a payment, or a month without a rent charge, the field reads empty.
        for (TenantValues &values : tenants) {
            values.set(LastPaymentDate, QString());
            values.set(ThisMonthRentDue, QString());
            for (int field = FullDate; field <= ShortDateField; ++field)
                values.set(field, m_clock[field - FullDate]);
        }
        if (run(m_lastPayment, keys)) {
            while (next(m_lastPayment)) {
                if (TenantValues *values = found(tenants, m_lastPayment))
                    values->set(LastPaymentDate, date(m_lastPayment.value(1)));
            }
        }
        if (run(m_charges, keys, {m_rentType, m_rentType, m_monthStart, m_monthStart.addMonths(1)})) {
            // A month without charges sums to nothing.
            for (TenantValues &values : tenants) {
                values.set(OtherChargesDue, money(QVariant()));
                values.set(AllChargesDue, money(QVariant()));
            }
            while (next(m_charges)) {
                TenantValues *values = found(tenants, m_charges);
                if (!values)
                    continue;
                if (!m_charges.value(1).isNull())
                    values->set(ThisMonthRentDue, money(m_charges.value(1)));
                values->set(OtherChargesDue, money(m_charges.value(2)));
                values->set(AllChargesDue, money(m_charges.value(3)));
            }
        }
        return tenants;
    }

    bool stopped() const { return m_stopped; }
    // Why a statement failed, the database's own words; empty while every statement ran.
    QString failure() const { return m_failure; }

private:
    // The condition that narrows a statement to the batch's tenants; none over the whole office.
    QString tenantsOnly(const char *joiner, const char *column) const
    {
        if (m_wholeOffice)
            return QString();
        return QStringLiteral(" %1 %2 in (?%3)")
            .arg(QLatin1String(joiner), QLatin1String(column), QStringLiteral(",?").repeated(BatchSize - 1));
    }

    void prepare(QSqlQuery &query, const QString &sql)
    {
        query.setForwardOnly(true);
        if (!query.prepare(sql) && m_failure.isEmpty())
            m_failure = query.lastError().text();
    }

    // A failed statement stops the reading: nothing after it is read.
    bool fail(const QSqlQuery &query)
    {
        if (m_failure.isEmpty())
            m_failure = query.lastError().text();
        m_stopped = true;
        return false;
    }

    // Runs `query` with `before` bound ahead of the batch's keys, which stand last in every statement; a
    // short batch repeats its last key.
    bool run(QSqlQuery &query, const QVector<int> &keys, const QVariantList &before = {})
    {
        if (!m_failure.isEmpty())
            m_stopped = true;
        if (m_stopped)
            return false;
        int bound = 0;
        for (const QVariant &value : before)
            query.bindValue(bound++, value);
        for (int i = 0; !m_wholeOffice && i < BatchSize; ++i)
            query.bindValue(bound++, keys.at(qMin(i, keys.size() - 1)));
        return query.exec() || fail(query);
    }

    bool next(QSqlQuery &query)
    {
        // Asked once a batch of rows, so that a long pass can be followed and stopped.
        if (++m_rowsRead % BatchSize == 0 && !m_keepGoing())
            m_stopped = true;
        if (m_stopped)
            return false;
        // The rows end, or their reading failed.
        return query.next() || (query.lastError().isValid() && fail(query));
    }

    static TenantValues *found(QHash<int, TenantValues> &tenants, const QSqlQuery &query)
    {
        auto it = tenants.find(query.value(0).toInt());
        return it == tenants.end() ? nullptr : &it.value();
    }

    // The tenant of the query's row, when this is the first row read for him (`field` not yet known).
    static TenantValues *firstRowOf(QHash<int, TenantValues> &tenants, const QSqlQuery &query, int field)
    {
        TenantValues *values = found(tenants, query);
        return values && !values->known.testBit(field) ? values : nullptr;
    }

    QSqlQuery m_tenant;
    QSqlQuery m_lease;
    QSqlQuery m_nextRent;
    QSqlQuery m_lastPayment;
    QSqlQuery m_charges;
    QString m_rentType;
    QDate m_monthStart;
    bool m_wholeOffice;
    std::function<bool()> m_keepGoing;
    QString m_clock[ShortDateField - FullDate + 1];
    int m_rowsRead = 0;
    bool m_stopped = false;
    QString m_failure;
};

// The letter cut at its merge fields once, so that each tenant's copy is put together from the pieces
// instead of searching the whole letter again.
class LetterPieces
{
public:
    LetterPieces(const QString &html, const QStringList &fieldNames)
    {
        // One pass over the letter, so that a value that happens to read like a merge field (a company
        // named "<<<Rent>>>") is printed as it stands and not filled in turn.
        QHash<QString, int> byKey;
        QStringList patterns;
        for (int field = 0; field < fieldNames.size(); ++field) {
            const QString key = LettersDialog::mergeKey(fieldNames.at(field));
            byKey.insert(key.toLower(), field);
            patterns << QRegularExpression::escape(key);
        }
        const QRegularExpression keys(patterns.join(QLatin1Char('|')), QRegularExpression::CaseInsensitiveOption);
        int done = 0;
        QRegularExpressionMatchIterator matches = keys.globalMatch(html);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            m_pieces.append({html.mid(done, match.capturedStart() - done), -1});
            m_pieces.append({match.captured(), byKey.value(match.captured().toLower())});
            done = match.capturedEnd();
        }
        m_pieces.append({html.mid(done), -1});
        m_length = html.size();
    }

    // Each merge field whose value is known replaced by it, the others as typed.
    QString merged(const TenantValues &values) const
    {
        QString letter;
        letter.reserve(m_length + m_length / 4);
        for (const Piece &piece : m_pieces)
            letter += piece.field >= 0 && values.known.testBit(piece.field) ? values.text.at(piece.field) : piece.text;
        return letter;
    }

private:
    struct Piece
    {
        QString text;
        int field; // -1 for the letter's own text
    };
    QVector<Piece> m_pieces;
    int m_length = 0;
};

// A letter ready to be merged for any tenant.
class LetterMerge
{
public:
    LetterMerge(const QString &html, const QStringList &fieldNames)
        : m_paid(html, fieldNames)
        , m_unpaid(QString(html).replace(
                       LettersDialog::tr("Your last payment was received on %1.")
                           .arg(LettersDialog::mergeKey(fieldNames.at(LastPaymentDate))),
                       LettersDialog::tr("No payment has been received from you.").toHtmlEscaped(), Qt::CaseInsensitive),
                   fieldNames)
    {
    }

    // The delivered late-rent letter names the date of the last payment in a sentence of its own; for a
    // tenant who never paid, that sentence says so instead of naming no date.
    QString merged(const TenantValues &values) const
    {
        return (values.text.at(LastPaymentDate).isEmpty() ? m_unpaid : m_paid).merged(values);
    }

private:
    LetterPieces m_paid;
    LetterPieces m_unpaid;
};

// Lays out a merged letter on the printer's page: the page as QTextDocument::print would use it, with
// a margin of two centimetres. The page and its margin are set before the text comes, so that the
// letter is laid out once, on its page, and not again for each of them.
std::unique_ptr<QTextDocument> pageDocument(const QString &html, QPrinter *printer)
{
    auto document = std::make_unique<QTextDocument>();
    document->documentLayout()->setPaintDevice(printer);
    document->setPageSize(printer->pageLayout().paintRectPixels(printer->resolution()).size());
    document->setDocumentMargin(2.0 / 2.54 * printer->logicalDpiY());
    document->setHtml(html);
    return document;
}

enum class Painted { Whole, Cancelled, NotBegun };

// Every letter starts on a page of its own, and all of them go in one print job: as separate jobs,
// each letter would overwrite the one before when the printer writes to a file. Shown while it runs;
// Cancelled when the clerk cancelled, in which case nothing of it is printed or kept in a file;
// NotBegun when the printer took no page (a file that could not be made).
Painted paintLetters(QPrinter *printer, const QStringList &letters, QWidget *parent)
{
    const bool previewing = printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
    RptRunProgress progress(parent, previewing ? LettersDialog::tr("Preparing the preview")
                                               : LettersDialog::tr("Printing the letters"));
    progress.begin(LettersDialog::tr("Laying out letter %1 of %2"), letters.size());
    QPainter painter;
    if (!painter.begin(printer))
        return Painted::NotBegun;
    bool firstPage = true;
    for (int done = 0; done < letters.size(); ++done) {
        std::unique_ptr<QTextDocument> document = pageDocument(letters.at(done), printer);
        const QSizeF page = document->pageSize();
        for (int number = 0; number < document->pageCount(); ++number) {
            if (!firstPage)
                printer->newPage();
            firstPage = false;
            painter.save();
            painter.translate(0, -number * page.height());
            document->drawContents(&painter, QRectF(QPointF(0, number * page.height()), page));
            painter.restore();
        }
        if (!progress.step(done + 1)) {
            // A print's job is withdrawn and a file's part removed; the preview's pages are dropped with it.
            const QString file = printer->outputFileName();
            if (!previewing)
                printer->abort();
            painter.end();
            if (!previewing && !file.isEmpty())
                QFile::remove(file);
            return Painted::Cancelled;
        }
    }
    painter.end();
    return Painted::Whole;
}

// The printer writes a PDF file (not a preview's pages, not a printer's job).
bool printsToFile(QPrinter *printer)
{
    return printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
           && !(printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture);
}

QString notWritten(const QString &fileName, const QString &reason)
{
    return LettersDialog::tr("The letters were not written to %1.\n\n%2").arg(QDir::toNativeSeparators(fileName), reason);
}

// Prints the letters to the printer's file as a report is saved: beside it first, taking its name only
// once whole, so that a print that is cancelled or fails leaves a file that stood there as it was. Empty
// when the letters were written or cancelled, otherwise what the clerk is told.
QString printToFile(QPrinter *printer, const QStringList &letters, QWidget *parent, bool *cancelled)
{
    const QString fileName = printer->outputFileName();
    WholeFile file(fileName);
    bool written = file.open();
    if (written) {
        printer->setOutputFileName(file.workPath());
        const Painted painted = paintLetters(printer, letters, parent);
        printer->setOutputFileName(fileName);
        *cancelled = painted == Painted::Cancelled;
        written = *cancelled || file.commitPdf();
    }
    return written ? QString() : notWritten(fileName, file.reason());
}

// The letters' preview stays open after a print to a file that failed, so that the clerk, told why,
// can print them again elsewhere.
class LettersPreview : public QPrintPreviewDialog
{
public:
    using QPrintPreviewDialog::QPrintPreviewDialog;

    void keepOpen() { m_keepOpen = true; }

    void done(int result) override
    {
        if (m_keepOpen && result == QDialog::Accepted) {
            m_keepOpen = false;
            return;
        }
        QPrintPreviewDialog::done(result);
    }

private:
    bool m_keepOpen = false;
};

} // namespace

LettersDialog::LettersDialog(XDataSource *dataSource, int letterKey, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::LettersDialog)
    , m_data(dataSource)
    , m_letterKey(letterKey)
{
    ui->setupUi(this);

    QSqlTableModel *letters = m_data->lettersModel();
    letters->setFilter(QStringLiteral("Lid = %1").arg(m_letterKey));
    createMapper(letters)->setCurrentIndex(0);
    submitWithoutQuestion();
    const QSqlRecord record = letters->record(0);
    const QString body = record.value(QStringLiteral("body")).toString();
    const QString title = record.value(QStringLiteral("title")).toString();

    if (m_letterKey == LateRentLetter) {
        setWindowTitle(tr("Late Rent/Bills Letter"));
        ui->lineEdit->setText(tr("Late Rent/Bills Letter"));
    } else if (m_letterKey == RentalAgreementLetter) {
        setWindowTitle(tr("Rental Agreement"));
        ui->lineEdit->setText(tr("Rental Agreement"));
    } else {
        setWindowTitle(tr("Custom Letter"));
        ui->lineEdit->setText(title);
    }

    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        ui->pointcombo->addItem(QString::number(size));
    ui->pointcombo->setCurrentText(QString::number(kDefaultPointSize));
    ui->pointcombo->setValidator(new QIntValidator(8, 72, ui->pointcombo));

    ui->textEdit->setHtml(body);
    ui->textEdit->setFontFamily(ui->fontComboBox->currentText());
    ui->textEdit->setFontPointSize(kDefaultPointSize);
    ui->textEdit->setFontWeight(QFont::Normal);

    for (const char *name : kFieldNames)
        m_fieldNames << tr(name);
    m_fieldModel = new QStringListModel(m_fieldNames, this);
    ui->fieldCombo->setModel(m_fieldModel);
    ui->fieldCombo->setCurrentIndex(0);
    ui->textEdit->document()->setModified(false);
    // The body as the editor shows it: the same letter would come back as other markup.
    mapConverted({ui->textEdit}, letters->fieldIndex(QStringLiteral("body")), [this] { return ui->textEdit->toHtml(); });
    ui->textEdit->setFocus();
}

LettersDialog::~LettersDialog()
{
    delete ui;
}

QString LettersDialog::mergeKey(const QString &fieldName)
{
    return (QStringLiteral("<<<") + fieldName + QStringLiteral(">>>")).toHtmlEscaped();
}

QStringList LettersDialog::fieldNames()
{
    QStringList names;
    for (const char *name : kFieldNames)
        names << QString::fromLatin1(name);
    return names;
}

bool LettersDialog::saveLetter()
{
    if (!saveRecord())
        return false;
    ui->textEdit->document()->setModified(false);
    return true;
}

bool LettersDialog::afterSubmit()
{
    // The model has reverted a row it could not write; the text stays in the editor to try again.
    if (!rowChanged() || m_data->lettersModel()->submitRowInView(0, true, false, nullptr))
        return true;
    MsgBox::information(this, tr("Unable to submit data"));
    return false;
}

void LettersDialog::reject()
{
    if (ui->textEdit->document()->isModified()
        && MsgBox::question(this, tr("The letter has changes that are not saved. Do you want to discard them?"))
               != QMessageBox::Yes)
        return;
    QDialog::reject();
}

void LettersDialog::mergeLetter(int tenantKey, QString &html)
{
    MergeReader reader(Today::date(), tr("rent"), 1);
    const QHash<int, TenantValues> values = reader.read({tenantKey});
    if (values.contains(tenantKey))
        html = LetterMerge(html, m_fieldNames).merged(values.value(tenantKey));
}

void LettersDialog::printForTenants()
{
    QSqlDoubleQueryModel *tenants = m_data->reportQueryModel();
    std::unique_ptr<PrintListDialog> list;
    {
        // The list of a large office takes a moment to read and fill.
        LongWork busy;
        tenants->clear();
        tenants->setQuery(QStringLiteral("select tid, id, company, firstname||' '||lastname as fullname from tenants "));
        if (tenants->rowCount() > 0)
            list = std::make_unique<PrintListDialog>(m_data, this);
    }
    if (!list) {
        MsgBox::information(this, tr("There are no tenants!"));
        tenants->clear();
        return;
    }
    if (list->exec() != QDialog::Accepted)
        return;
    const QVector<int> keys = list->checkedTenantIds();
    list.reset();
    printLetters(keys);
}

void LettersDialog::printLetters(const QVector<int> &tenantKeys)
{
    QStringList letters;
    if (tenantKeys.isEmpty() || !mergeLetters(tenantKeys, letters))
        return;
    QPrinter fallback(QPrinter::ScreenResolution);
    QPrinter *printer = m_printer ? m_printer : &fallback;

    const QString pdf = TiberneReport::pdfOutputPathForTests();
    if (!pdf.isEmpty()) {
        QPrinter file(QPrinter::ScreenResolution);
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(pdf);
        file.setPageLayout(printer->pageLayout());
        bool cancelled = false;
        const QString problem = printToFile(&file, letters, this, &cancelled);
        if (!problem.isEmpty())
            MsgBox::warning(this, problem);
        return;
    }
    previewLetters(printer, letters);
}

bool LettersDialog::mergeLetters(const QVector<int> &tenantKeys, QStringList &letters)
{
    QString failure;
    try {
        // The wait cursor from here on; the count and Cancel once the merge takes more than a moment.
        RptRunProgress progress(this, tr("Printing the letters"));
        progress.begin(tr("Merging letter %1 of %2"), tenantKeys.size());
        const QString html = ui->textEdit->toHtml();
        const LetterMerge merge(html, m_fieldNames);
        MergeReader reader(Today::date(), tr("rent"), tenantKeys.size(),
                           [&progress, &letters] { return progress.step(letters.size()); });
        letters.reserve(tenantKeys.size());
        const int batchSize = tenantKeys.size() > BatchSize ? tenantKeys.size() : BatchSize;
        for (int from = 0; from < tenantKeys.size(); from += batchSize) {
            const QVector<int> batch = tenantKeys.mid(from, batchSize);
            const QHash<int, TenantValues> values = reader.read(batch);
            failure = reader.failure();
            if (!failure.isEmpty())
                break;
            if (reader.stopped())
                return false;
            for (int key : batch) {
                // A tenant whose row is gone gets the letter as typed.
                const auto found = values.constFind(key);
                letters << (found == values.constEnd() ? html : merge.merged(found.value()));
                if (!progress.step(letters.size()))
                    return false;
            }
        }
    } catch (const QException &) {
        MsgBox::information(this, tr("An error occured"));
        return false;
    }
    // Letters with fields left unfilled are not printed as though they were whole.
    if (!failure.isEmpty()) {
        MsgBox::information(this, tr("The letters were not printed: the tenants' details could not be read "
                                     "from the database.\n%1")
                                      .arg(failure));
        return false;
    }
    return true;
}

void LettersDialog::previewLetters(QPrinter *printer, const QStringList &letters)
{
    LettersPreview preview(printer, this);
    preview.setWindowTitle(windowTitle());
    PrintFileCheck::watch(&preview, [](QWidget *dialog, const QString &fileName, const QString &reason) {
        MsgBox::warning(dialog, notWritten(fileName, reason));
    });
    // A preview whose letters were cancelled half laid out has nothing whole to show: it closes once
    // its repaint is over.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &letters, &preview](QPrinter *target) {
        QString problem;
        bool cancelled = false;
        if (printsToFile(target))
            problem = printToFile(target, letters, this, &cancelled);
        else
            cancelled = paintLetters(target, letters, this) == Painted::Cancelled;
        if (cancelled) {
            QMetaObject::invokeMethod(&preview, "reject", Qt::QueuedConnection);
            return;
        }
        if (!problem.isEmpty()) {
            preview.keepOpen();
            MsgBox::warning(this, problem);
        }
    });
    preview.exec();
}

// ---- slots

void LettersDialog::on_pushButton_clicked()
{
    saveLetter();
}

void LettersDialog::on_pushButton_2_clicked()
{
    if (!saveLetter())
        return;
    m_data->lettersModel()->setFilter(QString());
    accept();
}

void LettersDialog::on_pushButton_3_clicked()
{
    reject();
}

void LettersDialog::on_pushButton_4_clicked()
{
    if (saveLetter())
        printForTenants();
}

void LettersDialog::on_boldtbtn_toggled(bool checked)
{
    ui->textEdit->setFontWeight(checked ? QFont::Bold : QFont::Normal);
}

void LettersDialog::on_Underlinebtn_toggled(bool checked)
{
    ui->textEdit->setFontUnderline(checked);
}

void LettersDialog::on_Italicbtn_toggled(bool checked)
{
    ui->textEdit->setFontItalic(checked);
}

void LettersDialog::setAlignment(Qt::Alignment alignment)
{
    ui->textleftbtn->setChecked(alignment == Qt::AlignLeft);
    ui->textcenterbtn->setChecked(alignment == Qt::AlignCenter);
    ui->textjustifybtn->setChecked(alignment == Qt::AlignJustify);
    ui->textrightbtn->setChecked(alignment == Qt::AlignRight);
    ui->textEdit->setAlignment(alignment);
}

void LettersDialog::on_textleftbtn_clicked()
{
    setAlignment(Qt::AlignLeft);
}

void LettersDialog::on_textcenterbtn_clicked()
{
    setAlignment(Qt::AlignCenter);
}

void LettersDialog::on_textrightbtn_triggered(QAction *)
{
    setAlignment(Qt::AlignRight);
}

void LettersDialog::on_textjustifybtn_clicked()
{
    setAlignment(Qt::AlignJustify);
}

void LettersDialog::on_textrightbtn_clicked(bool)
{
    setAlignment(Qt::AlignRight);
}

void LettersDialog::on_textEdit_cursorPositionChanged()
{
    // The tools only show the format at the cursor. Their signals stay quiet meanwhile, or showing it
    // would apply it to the whole selection.
    const QSignalBlocker blockers[] = {QSignalBlocker(ui->textleftbtn),  QSignalBlocker(ui->textcenterbtn),
                                       QSignalBlocker(ui->textjustifybtn), QSignalBlocker(ui->textrightbtn),
                                       QSignalBlocker(ui->Italicbtn),     QSignalBlocker(ui->boldtbtn),
                                       QSignalBlocker(ui->Underlinebtn),  QSignalBlocker(ui->fontComboBox),
                                       QSignalBlocker(ui->pointcombo)};
    Q_UNUSED(blockers)

    QTextEdit *editor = ui->textEdit;
    ui->Italicbtn->setChecked(editor->fontItalic());
    ui->boldtbtn->setChecked(editor->fontWeight() != QFont::Normal);
    ui->Underlinebtn->setChecked(editor->fontUnderline());

    const Qt::Alignment alignment = editor->alignment();
    ui->textleftbtn->setChecked(alignment == Qt::AlignLeft);
    ui->textrightbtn->setChecked(alignment == Qt::AlignRight);
    ui->textjustifybtn->setChecked(alignment == Qt::AlignJustify);
    ui->textcenterbtn->setChecked(alignment == Qt::AlignCenter);

    ui->fontComboBox->setCurrentText(editor->fontFamily());
    ui->pointcombo->setCurrentText(QString::number(editor->fontPointSize(), 'g', 6));
}

void LettersDialog::on_fontComboBox_activated(const QString &)
{
    ui->textEdit->setFontFamily(ui->fontComboBox->currentText());
    ui->textEdit->setFocus();
}

void LettersDialog::on_pointcombo_activated(int)
{
    ui->textEdit->setFontPointSize(ui->pointcombo->currentText().toDouble());
    ui->textEdit->setFocus();
}

void LettersDialog::on_fontComboBox_currentFontChanged(const QFont &font)
{
    ui->textEdit->setFontFamily(font.family());
    ui->textEdit->setFocus();
}

void LettersDialog::on_pushButton_5_clicked()
{
    ui->textEdit->insertPlainText(QStringLiteral("<<<") + ui->fieldCombo->currentText() + QStringLiteral(">>>"));
    ui->textEdit->setFocus();
}
