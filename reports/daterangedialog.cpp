/*
 * Lets the user choose a period: this year, this month, today, or a custom range typed as short
 * dates. accept works out the range and closes only when it is valid; range then hands back what
 * accept stored.
 */
#include "reports/daterangedialog.h"
#include "ui_daterangedialog.h"

#include "datahub/msgbox.h"
#include "datahub/shortdate.h"
#include "base/today.h"

DateRangeDialog::DateRangeDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DateRangeDialog)
{
    ui->setupUi(this);
    setWindowTitle(tr("Select Date Range"));
    // Both fields start at today, so a one-day custom range needs no typing.
    const QString today = ShortDate::toText(Today::date());
    ui->from->setText(today);
    ui->to->setText(today);
}

DateRangeDialog::~DateRangeDialog()
{
    delete ui;
}

void DateRangeDialog::range(QDate &start, QDate &end) const
{
    start = m_start;
    end = m_end;
}

void DateRangeDialog::on_custom_toggled(bool on)
{
    ui->from->setEnabled(on);
    ui->to->setEnabled(on);
}

void DateRangeDialog::accept()
{
    const QDate today = Today::date();
    // Every preset range ends today.
    m_end = today;
    if (ui->year->isChecked()) {
        m_start = QDate(today.year(), 1, 1);
    } else if (ui->month->isChecked()) {
        m_start = QDate(today.year(), today.month(), 1);
    } else if (ui->today->isChecked()) {
        m_start = today;
    } else {
        m_start = ShortDate::fromText(ui->from->text().trimmed());
        m_end = ShortDate::fromText(ui->to->text().trimmed());
        if (!m_start.isValid() || !m_end.isValid()) {
            MsgBox::information(this, ShortDate::withExample(tr("Enter a valid date range!")));
            // Returning without QDialog::accept keeps the dialog open for a correction, and the
            // stored dates are then not a valid range.
            return;
        }
        if (m_start > m_end) {
            MsgBox::information(this, tr("The end date comes before the start date!"));
            return;
        }
    }
    QDialog::accept();
}
