// Benchmark of the late-rent e-mail run on a large office (built with the tests, not run by ctest): the
// Send Email window run from Start over the first late tenants of the office's list, as the main window
// lists them, each message built from its statement and handed to a mail server that refuses the
// connection at once, so that what is timed is the window's own work for each message and the mail
// exchange's start. Beside it, the floor: the recipient's late charges read by a plain statement on the
// charge's own tenant key, plus a custom notice's message (its statement reads one tenant row), which
// is the exchange and the window's fixed work. Timed once as well: the statement that filtered the
// tenant on the joined row, the figure the run started from.
//
//   scripts/largeoffice.sh /tmp/LARGE.FDB
//   QT_QPA_PLATFORM=offscreen build/tests/bench_latemail /tmp/LARGE.FDB [RECIPIENTS [ROUNDS]]
//
// The large office's tenants have no e-mail addresses: the run works on a copy of the file, in the
// system's temporary folder, whose tenants are given one each.
//
// Targets: a late-rent message within 5x its floor; twice the recipients cost at most 2.4x the time.
#include "correspondence/maildelegatedialog.h"
#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"
#include "platform/datafolder.h"
#include "tests/support/benchprocess.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const double FloorTarget = 5;
const double ScalingTarget = 2.4;

// The month of the office's last charges; tenants late by five days.
const QDate Day(2026, 11, 20);
const QString Bound = XDataSource::toSqlDate(Day.addDays(1 - 5));

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The late tenants with an address, in the order the main window lists them.
QVector<int> lateTenants(int wanted)
{
    QSqlQuery query;
    query.setForwardOnly(true);
    query.exec(QStringLiteral("select distinct t.tid, t.id, t.company,  t.firstname||' '||t.lastname as fullname, "
                              "t.dat1 as email  from charges  c left join tenants t  on t.tid = c.tid  "
                              "where c.fordate < '%1' and c.amt > 0 and trim(coalesce(t.dat1, '')) <> '' "
                              "order by fullname")
                   .arg(Bound));
    QVector<int> keys;
    while (keys.size() < wanted && query.next())
        keys << query.value(0).toInt();
    return keys;
}

// A whole run of the window over `recipients`, in ms per message; -1 when not every message was tried.
double runPerMessage(XDataSource *hub, int kind, const QVector<int> &recipients)
{
    MailDelegateDialog window(hub);
    window.setKind(kind);
    window.setRecipients(recipients);
    window.setDateText(Bound);
    window.show();
    MsgBox::clearShown();
    // Each refused connection is skipped, as the clerk would.
    for (int i = 0; i < recipients.size(); ++i)
        MsgBox::setNextAnswer(QMessageBox::Ignore);
    auto *close = window.findChild<QPushButton *>(QStringLiteral("pushButton_2"));
    QElapsedTimer timer;
    timer.start();
    window.findChild<QPushButton *>(QStringLiteral("pushButton_3"))->click();
    while (!close->isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = timer.nsecsElapsed() / 1e6;
    const QString told = MsgBox::shownTexts().join(QLatin1Char('\n'));
    if (!told.contains(QStringLiteral("0 of %1 e-mails were sent.").arg(recipients.size()))) {
        std::fprintf(stderr, "the run did not try every message:\n%s\n", qPrintable(told));
        return -1;
    }
    return ms / recipients.size();
}

// Ms per recipient to read his late charges by `sql` (%1 the bound, %2 the tenant), every value once.
double statementPerRecipient(const QString &sql, const QVector<int> &recipients)
{
    QElapsedTimer timer;
    timer.start();
    for (int tenant : recipients) {
        QSqlQuery query;
        query.setForwardOnly(true);
        if (!query.exec(sql.arg(Bound).arg(tenant))) {
            std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
            return -1;
        }
        readEveryValue(query);
    }
    return timer.nsecsElapsed() / 1e6 / recipients.size();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DataFolder::prepareDatabaseEngine();
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2 || !QFileInfo::exists(arguments.at(1))) {
        std::printf("usage: bench_latemail LARGE.FDB [RECIPIENTS [ROUNDS]]   (make it with scripts/largeoffice.sh)\n");
        return 2;
    }
    const int recipients = arguments.size() > 2 ? qMax(1, arguments.at(2).toInt()) : 100;
    const int rounds = arguments.size() > 3 ? qMax(1, arguments.at(3).toInt()) : 3;

    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("LATEMAIL.FDB"));
    if (!folder.isValid() || !QFile::copy(arguments.at(1), copy)) {
        std::fprintf(stderr, "cannot copy %s into %s\n", qPrintable(arguments.at(1)), qPrintable(folder.path()));
        return 2;
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    const QFileInfo info(copy);
    XDataSource hub;
    hub.setDataDirectory(info.absolutePath());
    hub.setDatabaseFile(info.fileName());
    if (!hub.openDatabase()) {
        std::fprintf(stderr, "the hub did not open: %s\n", qPrintable(hub.lastErrorText()));
        return 2;
    }
    {
        QSqlQuery addresses;
        if (!addresses.exec(QStringLiteral("update tenants set dat1 = 'tenant' || tid || '@mail.example.com'"))) {
            std::fprintf(stderr, "%s\n", qPrintable(addresses.lastError().text()));
            return 2;
        }
    }
    MsgBox::setTestMode(true);
    // A port nobody listens on: every connection is refused at once.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    hub.setSmtpServer(QStringLiteral("127.0.0.1"));
    hub.setSmtpPort(port);
    hub.setSenderAddress(QStringLiteral("office@example.com"));
    hub.setSenderName(QStringLiteral("Office"));

    const QVector<int> all = lateTenants(2 * recipients);
    if (all.size() < 2 * recipients) {
        std::fprintf(stderr, "the office has %d late tenants, %d are asked for\n", int(all.size()), 2 * recipients);
        return 2;
    }
    const QVector<int> half = all.mid(0, recipients);

    const QString narrowed = QStringLiteral("select c.fordate, c.amt, c.type from charges c where c.tid = %2 "
                                            "and c.fordate < '%1' and c.amt > 0 order by c.fordate asc");
    const QString joinedRow = QStringLiteral(
        "select c.fordate, c.amt, c.type, t.tid, t.id, t.company,  t.firstname||' '||t.lastname as fullname, t.dat1 "
        "as email  from charges  c left join tenants t  on t.tid = c.tid  where c.fordate < '%1' and c.amt > 0 and "
        "t.tid = %2  order by c.fordate asc");
    statementPerRecipient(narrowed, all); // the first reading brings the pages in
    runPerMessage(&hub, 0, half);
    const double joined = statementPerRecipient(joinedRow, all.mid(0, 3));

    std::vector<double> statement, custom, lateHalf, lateAll;
    for (int round = 0; round < rounds; ++round) {
        statement.push_back(statementPerRecipient(narrowed, all));
        custom.push_back(runPerMessage(&hub, 0, all));
        lateHalf.push_back(runPerMessage(&hub, 1, half));
        lateAll.push_back(runPerMessage(&hub, 1, all));
        if (custom.back() < 0 || lateHalf.back() < 0 || lateAll.back() < 0)
            return 2;
    }
    const double floor = median(statement) + median(custom);
    const double perMessage = median(lateAll);
    const double scaling = perMessage * all.size() / (median(lateHalf) * half.size());
    const bool floorMet = perMessage <= FloorTarget * floor;
    const bool scalingMet = scaling <= ScalingTarget;

    std::printf("late tenants %d and %d, %d rounds, medians in ms per recipient\n", int(half.size()),
                int(all.size()), rounds);
    std::printf("narrowed statement %.2f   custom notice message %.2f   floor %.2f\n", median(statement),
                median(custom), floor);
    std::printf("statement filtering the joined tenant row %.1f (first 3 recipients)\n", joined);
    std::printf("late-rent message: %d recipients %.2f, %d recipients %.2f\n", int(half.size()), median(lateHalf),
                int(all.size()), perMessage);
    std::printf("\na late-rent message takes %.2f ms, %.1fx its floor (target at most %.0fx)   %s\n", perMessage,
                perMessage / floor, FloorTarget, targetMark(floorMet));
    std::printf("%.0fx the recipients take %.2fx the time (target at most %.1fx)   %s\n",
                double(all.size()) / half.size(), scaling, ScalingTarget, targetMark(scalingMet));
    return benchVerdict();
}
