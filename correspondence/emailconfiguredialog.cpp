/*
 * Edits one row of the mail table, the notice named by kind, through RecordDialogBase's mapper,
 * and previews the notice built from its texts. The constructor points the mapper at row kind and
 * fills the three widgets from that record itself before mapping them, so the row order of the
 * mail model must match kind. Saving writes that same row at once in afterSubmit.
 */
#include "correspondence/emailconfiguredialog.h"
#include "ui_emailconfiguredialog.h"

#include "datahub/msgbox.h"
#include "datahub/xdatasource.h"

#include <QDataWidgetMapper>
#include <QSqlRecord>

namespace {
// Mail table columns of the three texts; column 0 is not read here.
enum MailColumn { SubjectColumn = 1, IntroColumn = 2, SignOffColumn = 3 };
}

EmailConfigureDialog::EmailConfigureDialog(XDataSource *dataSource, int kind, QWidget *parent)
    : RecordDialogBase(dataSource, parent)
    , ui(new Ui::EmailConfigureDialog)
    , m_dataSource(dataSource)
    , m_kind(kind)
{
    ui->setupUi(this);
    // Any kind other than 0 and 1 is treated as the custom notice.
    if (kind == 0)
        setWindowTitle(tr("Configure Late Rent and Charges Email"));
    else if (kind == 1)
        setWindowTitle(tr("Configure Lease Reminder Email"));
    else
        setWindowTitle(tr("Configure Custom Email"));

    QSuperSqlTableModel *model = m_dataSource->mailModel();
    createMapper(model)->setCurrentIndex(kind);
    submitWithoutQuestion();
    const QSqlRecord notice = model->record(kind);
    ui->subject->setText(notice.value(SubjectColumn).toString());
    ui->introduction->setPlainText(notice.value(IntroColumn).toString());
    ui->signoff->setPlainText(notice.value(SignOffColumn).toString());
    // Only the texts the clerk changed are written: a NULL sign-off left alone stays NULL.
    mapConverted({ui->subject}, SubjectColumn, [this] { return ui->subject->text().trimmed(); });
    mapConverted({ui->introduction}, IntroColumn, [this] { return ui->introduction->toPlainText(); });
    mapConverted({ui->signoff}, SignOffColumn, [this] { return ui->signoff->toPlainText(); });
}

EmailConfigureDialog::~EmailConfigureDialog()
{
    delete ui;
}

QString EmailConfigureDialog::sampleBody(int kind)
{
    // Fixed sample rows stand in for the tenant's charges; kind 2 gets none, so its preview runs
    // the introduction straight into the sign-off.
    if (kind == 0)
        return tr("Category  Amount      Due\n"
                  "-----------------------------------------\n"
                  "Rent       $1600       1/15/2021\n"
                  "Parking    $100        1/15/2021\n"
                  "Rent       $1600       2/15/2021\n"
                  "Parking    $100        2/15/2021\n\n");
    if (kind == 1)
        return tr("\nYour current lease/rental agreement expires on June 30, 2021.\n");
    return QString();
}

void EmailConfigureDialog::showPreview()
{
    // The parts are joined as they are: only the sample bodies bring their own line breaks.
    ui->preview->setPlainText(ui->introduction->toPlainText() + sampleBody(m_kind) + ui->signoff->toPlainText());
}

bool EmailConfigureDialog::saveTemplate()
{
    return saveRecord();
}

bool EmailConfigureDialog::afterSubmit()
{
    QSuperSqlTableModel *model = m_dataSource->mailModel();
    // An unchanged row counts as saved; a row the model cannot write is reverted and reported.
    if (!rowChanged() || model->submitRowInView(m_kind, true, false, nullptr))
        return true;
    model->revertRow(m_kind);
    MsgBox::information(this, tr("Unable to submit data"));
    return false;
}

void EmailConfigureDialog::on_pushButton_3_clicked()
{
    showPreview();
}

void EmailConfigureDialog::on_pushButton_clicked()
{
    saveTemplate();
}

void EmailConfigureDialog::on_pushButton_2_clicked()
{
    // A failed save keeps the window open with the texts as typed, so nothing is lost.
    acceptRecord();
}
