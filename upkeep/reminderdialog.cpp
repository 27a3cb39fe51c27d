/*
 * Edits one reminder row through the base dialog's field mapping, with the day shown as short-date
 * text. For an existing row the stored day is read once and kept in storedDate. accept() compares
 * the entered day against storedDate, so an unchanged past day can still be saved while any newly
 * given day must not be in the past. Only after both checks does acceptRecord run.
 */
#include "upkeep/reminderdialog.h"
#include "ui_reminderdialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"
#include "datahub/xdatasource.h"

#include <QSqlRecord>

ReminderDialog::ReminderDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::ReminderDialog)
    , row(row)
{
    ui->setupUi(this);
    setWindowTitle(tr("Reminder Form"));

    QSuperSqlTableModel *model = dataSource->remindersModel();
    // Only when mapRecord returns false is the stored day read; a new row has none to compare
    // with.
    if (!mapRecord(model, row, {{ui->title, 1}, {ui->description, 2, "plainText"}, {ui->reminder, 4}}))
        storedDate = model->record(row).value(QStringLiteral("tDate")).toDate();
    // setDate may be called again after construction, and the text it sets then replaces this one.
    setDate(isNewRecord() ? Today::date() : storedDate);
    mapDate(ui->reminderDate, model->fieldIndex(QStringLiteral("tdate")));
    ui->title->setFocus();
}

ReminderDialog::~ReminderDialog()
{
    delete ui;
}

void ReminderDialog::setDate(const QDate &date)
{
    ui->reminderDate->setText(ShortDate::toText(date));
}

void ReminderDialog::accept()
{
    if (!requireText(ui->title->text(), tr("The title field cannot be blank")))
        return;
    const QDate day = ShortDate::fromText(ui->reminderDate->text());
    // A reminder whose day has passed may still be saved on that day (its pop-up switched off); only
    // a day the clerk gives it must be today or later.
    const bool dayGiven = isNewRecord() || day != storedDate;
    // Example: stored day yesterday, left unchanged, passes; changed to the day before, it is
    // refused. An unreadable day is always refused.
    if (!day.isValid() || (dayGiven && day < Today::date())) {
        MsgBox::information(this, ShortDate::withExample(tr("The date you have enetered is not valid. Also, the date "
                                                            "can only be today or a future date!")));
        return;
    }
    acceptRecord(QStringLiteral("GEN_REMINDERS_ID"));
}
