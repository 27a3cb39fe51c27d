/*
 * Edits one to-do row: description and notes through the base mapping, and the priority through
 * three radio buttons turned into a number. The day comes from setDate, which the opener calls,
 * and is used only to seed a reminder. The reminder button appends a row to the reminders model
 * and opens a ReminderDialog on it. That row is written or reverted at once, apart from the item
 * itself.
 */
#include "upkeep/tododialog.h"
#include "ui_tododialog.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"
#include "upkeep/reminderdialog.h"

#include <QDebug>
#include <QRadioButton>

namespace {
// The numbers match the priority column's stored values; any other stored number checks no button.
enum Priority { Low = 1, Normal = 2, High = 3 };
}

TodoDialog::TodoDialog(XDataSource *dataSource, int row, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::TodoDialog)
    , row(row)
{
    ui->setupUi(this);
    setWindowTitle(tr("To-Do-Item Form"));

    QUniversalSqlTableModel *model = dataSource->todoModel();
    // A false return marks an existing row, so its stored priority is read and shown.
    if (!mapRecord(model, row, {{ui->description, 1}, {ui->notes, 2, "plainText"}})) {
        const int priority = model->index(row, 4).data(Qt::UserRole).toInt();
        qCDebug(velloranLog) << "val: " << priority;
        // A reminder is offered only while the item is being created.
        ui->pushButton->setEnabled(false);
        if (priority == Low) {
            ui->low->setChecked(true);
        } else if (priority == High) {
            ui->high->setChecked(true);
        } else if (priority == Normal) {
            ui->normal->setChecked(true);
        } else {
            // A priority the buttons do not offer is shown by none of them, and kept until one is chosen.
            for (QRadioButton *button : {ui->low, ui->normal, ui->high}) {
                // An auto-exclusive group refuses to uncheck its last checked button, so
                // exclusivity is dropped while clearing.
                button->setAutoExclusive(false);
                button->setChecked(false);
                button->setAutoExclusive(true);
            }
        }
    }
    // Checks run high first, so with no button checked the value given is Low.
    mapConverted({ui->low, ui->normal, ui->high}, 4,
                 [this] { return ui->high->isChecked() ? High : ui->normal->isChecked() ? Normal : Low; });
    ui->description->setFocus();
}

TodoDialog::~TodoDialog()
{
    delete ui;
}

void TodoDialog::accept()
{
    if (!requireText(ui->description->text(), tr("The description field cannot be blank")))
        return;
    acceptRecord(QStringLiteral("GEN_TODO_ID"));
}

void TodoDialog::on_pushButton_clicked()
{
    QSuperSqlTableModel *reminders = dataSource()->remindersModel();
    const int reminderRow = reminders->rowCount();
    // The new row is appended at the end, so its index is the old row count.
    if (!reminders->insertRows(reminderRow, 1)) {
        MsgBox::information(this, tr("Unable to add new reminder"));
        return;
    }
    editReminder(reminderRow);
}

void TodoDialog::editReminder(int reminderRow)
{
    QSuperSqlTableModel *reminders = dataSource()->remindersModel();
    if (!reminders->index(reminderRow, 0).isValid()) {
        MsgBox::information(this, tr("You haven't selected a valid record"));
        return;
    }
    auto *editor = new ReminderDialog(dataSource(), reminderRow, this);
    editor->setDate(day);
    if (editor->exec() != QDialog::Accepted) {
        // revertAll drops every unsaved change in the reminders model, including the appended row.
        reminders->revertAll();
        delete editor;
        return;
    }
    delete editor;
    // The reminder is kept at once, whatever becomes of the item.
    if (!reminders->submitRowInView(reminderRow, true, false, nullptr))
        MsgBox::information(this, tr("Unable to submit data"));
}
