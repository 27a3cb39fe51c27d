/*
 * Runs charge-posting work inside one database transaction and reports its outcome in message
 * boxes. postDue wraps BillingStore::postOffice for today's date with a progress display and hands
 * it to run. run begins the transaction, calls the work, and commits when the work returns
 * normally; it rolls back on a QException. The settled callback runs on every path before any
 * message is shown, so the progress display is gone by then.
 */
#include "money/chargerun.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/scopedtransaction.h"
#include "datahub/workunderway.h"
#include "base/today.h"
#include "datahub/xdatasource.h"
#include "money/billingstore.h"
#include "money/moneycommand.h"

#include <QDebug>
#include <QException>
#include <QSqlQuery>

#include <optional>

bool ChargeRun::postDue(QWidget *window, XDataSource *dataSource, const QString &progressText)
{
    QSqlQuery *bills = dataSource->query();
    // Up from before the apartments with something due are found until the commit is over, which both
    // take seconds in a large office; gone before any message of the run is shown.
    std::optional<WorkUnderWay> shown;
    // With an empty progressText the display gets no text, and the progress callback below does
    // nothing.
    shown.emplace(window, progressText.isEmpty() ? QString() : tr("Finding the bills that have fallen due..."));
    const auto postBills = [&]() {
        bool begun = false;
        // The first callback begins a part sized to the total; later ones only advance. For
        // example, with 40 bills the call (1, 40) begins a part of 40 and shows 1 done.
        const int posted = BillingStore::postOffice(Today::date(), [&](int done, int total) {
            if (progressText.isEmpty())
                return;
            if (!begun)
                shown->beginPart(progressText, total);
            begun = true;
            shown->advance(done);
        });
        // The commit happens in run after this lambda returns, so a second part names that phase
        // while it lasts.
        if (posted > 0 && !progressText.isEmpty())
            shown->beginPart(tr("Saving the charges posted..."));
        // When nothing was posted, run still commits but returns false.
        return posted > 0;
    };
    // Empty messages make run use its own defaults. Resetting shown removes the display before run
    // shows any message.
    return run(window, bills, postBills, QString(), QString(), [&shown] { shown.reset(); });
}

bool ChargeRun::run(QWidget *window, QSqlQuery *bills, const std::function<bool()> &work,
                    const QString &exceptionMessage, const QString &commitMessage,
                    const std::function<void()> &settled)
{
    // settled may be empty, so it is called only when set. Each path below calls over exactly
    // once.
    const auto over = [&settled] {
        if (settled)
            settled();
    };
    ScopedTransaction transaction;
    if (!transaction.isActive()) {
        // The caller's query is cleared on every path before the transaction ends, so no open
        // result stays on it.
        bills->clear();
        over();
        MsgBox::information(window, tr("Error processing charges. Unable to start transaction."));
        return false;
    }
    try {
        // A false result from the work still commits whatever it wrote.
        if (!work()) {
            bills->clear();
            transaction.commit();
            over();
            return false;
        }
    } catch (const QException &e) {
        qCDebug(velloranLog) << "Exception: " << e.what();
        bills->clear();
        transaction.rollback();
        over();
        MsgBox::information(window, MoneyCommand::failureMessage(QString::fromUtf8(e.what()),
                                                                 exceptionMessage.isEmpty()
                                                                     ? tr("Error processing charges. Exception occured")
                                                                     : exceptionMessage));
        return true;
    }
    bills->clear();
    // A failed commit is rolled back: nothing half-posted waits for the next writer to commit it.
    const bool committed = transaction.commit();
    over();
    if (!committed) {
        MsgBox::information(window, MoneyCommand::commitFailureMessage(
                                        commitMessage.isEmpty() ? tr("Error processing charges. Unable to commit transaction.")
                                                                : commitMessage));
        return false;
    }
    return true;
}
