/*
 * Lists the custom letters by title and lets the clerk add, rename, delete and open one in the
 * letter editor. The list model shows the titles, and m_keys maps each title back to its letter
 * key, so both change together after every write that succeeds. An added letter goes through the
 * letters table model with a key drawn from the database generator. Renames and deletes are plain
 * statements run in a transaction on the default connection, after which the table model is read
 * again. Title clashes are checked against the table, not the list, so letters hidden from the
 * list count too.
 */
#include "correspondence/customlettersdialog.h"
#include "ui_customlettersdialog.h"
#include "base/debuglog.h"

#include "datahub/msgbox.h"
#include "datahub/qsupersqltablemodel.h"
#include "datahub/textfold.h"
#include "correspondence/lettersdialog.h"
#include "datahub/xdatasource.h"
#include "reports/fetchall.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringListModel>

namespace {
// The two letters the Letters menu opens by their keys are never listed here; every other letter,
// the delivered renewal notice among them, is opened from this list.
bool openedFromTheMenu(int letterKey)
{
    return letterKey == LettersDialog::LateRentLetter || letterKey == LettersDialog::RentalAgreementLetter;
}
}

CustomLettersDialog::CustomLettersDialog(XDataSource *dataSource, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CustomLettersDialog)
    , m_data(dataSource)
{
    ui->setupUi(this);
    setWindowTitle(tr("Custom Letters"));

    QSuperSqlTableModel *letters = m_data->lettersModel();
    letters->setFilter(QString());
    letters->select();
    const int rows = fetchAllRows(letters);
    QStringList titles;
    for (int row = 0; row < rows; ++row) {
        const QSqlRecord record = letters->record(row);
        if (openedFromTheMenu(record.value(0).toInt()))
            continue;
        const QString title = record.value(QStringLiteral("title")).toString();
        titles << title;
        // A title held by two letters keeps the later letter's key.
        m_keys[title] = record.value(0).toInt();
    }

    // The model is parented to the dialog and is deleted with it.
    m_titles = new QStringListModel(titles, this);
    m_titles->sort(0, Qt::AscendingOrder);
    ui->listView->setModel(m_titles);
    ui->listView->setFocus();
}

CustomLettersDialog::~CustomLettersDialog()
{
    delete ui;
}

void CustomLettersDialog::sortList()
{
    m_titles->sort(0, Qt::AscendingOrder);
}

bool CustomLettersDialog::titleTaken(const QString &title, int exceptKey)
{
    QSqlQuery *query = m_data->query();
    // The shared query is cleared before and after so that no earlier statement or binding carries
    // into this one.
    query->clear();
    // The title fills the first placeholder, inside the sameText condition, and exceptKey fills
    // the one after lid: renaming letter 7 passes 7, so its own row is no clash.
    query->prepare(QStringLiteral("select title from letters where %1 and lid <> ?")
                       .arg(TextFold::sameText(QStringLiteral("letters"), QStringLiteral("title"))));
    query->addBindValue(title);
    query->addBindValue(exceptKey);
    const bool taken = query->exec() && query->first();
    query->clear();
    return taken;
}

bool CustomLettersDialog::writeInTransaction(const QString &sql, const QVariantList &values)
{
    // The transaction is begun on the default connection's driver; if it cannot begin, nothing is
    // run.
    QSqlDriver *driver = QSqlDatabase::database().driver();
    if (!driver->beginTransaction())
        return false;
    QSqlQuery *query = m_data->query();
    query->clear();
    bool written = query->prepare(sql);
    for (const QVariant &value : values)
        query->addBindValue(value);
    // A failed prepare skips exec; either failure rolls back, as does a commit that fails.
    written = written && query->exec();
    query->clear();
    if (written && driver->commitTransaction())
        return true;
    driver->rollbackTransaction();
    return false;
}

void CustomLettersDialog::on_pushButton_clicked()
{
    const QString title = ui->lineEdit->text().trimmed();
    if (title.isEmpty())
        return;
    // No letter has key 0, so the test takes in every letter.
    if (titleTaken(title, 0)) {
        MsgBox::information(this, tr("The title you entered already exists. Enter a new title!"));
        return;
    }

    QSuperSqlTableModel *letters = m_data->lettersModel();
    const int row = letters->rowCount();
    if (!letters->insertRow(row)) {
        MsgBox::information(this, tr("Unable to create new custom letter!"));
        return;
    }

    QSqlQuery *query = m_data->query();
    query->clear();
    // gen_id(GEN_LETTERS_ID, 1) advances the Firebird generator and returns its new value, read
    // through the one-row RDB$DATABASE table.
    if (!query->exec(QStringLiteral("select gen_id(GEN_LETTERS_ID, 1) from RDB$DATABASE")) || !query->first()) {
        query->clear();
        // Without a key, the empty row is dropped again.
        letters->revertRow(row);
        MsgBox::information(this, tr("database error"));
        return;
    }
    const int key = query->value(0).toInt();
    query->clear();

    // Column 0 takes the key, the column the list reads each letter's key from.
    XDataSource::setCellValue(letters, 0, row, key);
    XDataSource::setCellValue(letters, 1, row, title);
    if (!letters->submitRowInView(row, true, false, nullptr)) {
        MsgBox::information(this, tr("Unable to create new custom letter!"));
        return;
    }

    // The list learns the title only after the row is written; it goes at the end and is sorted
    // into place.
    m_keys[title] = key;
    const int listRow = m_titles->rowCount();
    m_titles->insertRow(listRow);
    m_titles->setData(m_titles->index(listRow), title);
    ui->lineEdit->clear();
    sortList();
}

void CustomLettersDialog::on_pushButton_4_clicked()
{
    close();
}

void CustomLettersDialog::on_pushButton_3_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid()) {
        MsgBox::information(this, tr("No Item has been selected!"));
        return;
    }
    const QString title = current.data().toString();
    const int key = m_keys.value(title);
    if (MsgBox::question(this, tr("Are you sure you want to delete the letter. You will not be able to undo this "
                                  "action."))
        != QMessageBox::Yes)
        return;

    // The list changes only once the delete is committed.
    if (!writeInTransaction(QStringLiteral("delete from letters where lid = ?"), {key})) {
        MsgBox::information(this, tr("Unable to submit data"));
        return;
    }
    m_keys.remove(title);
    m_titles->removeRow(current.row());
    QSuperSqlTableModel *letters = m_data->lettersModel();
    // Setting the filter it already has makes the table model select its rows again, without the
    // deleted letter.
    letters->setFilter(letters->filter());
}

void CustomLettersDialog::on_listView_clicked(const QModelIndex &index)
{
    const QString title = index.data().toString();
    // Only a debug line: selecting a title changes nothing.
    qCDebug(velloranLog) << QStringLiteral("Title and id %1 %2").arg(title).arg(m_keys.value(title));
}

void CustomLettersDialog::on_pushButton_2_clicked()
{
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid()) {
        MsgBox::information(this, tr("No Item has been selected!"));
        return;
    }
    // m_selected keeps the key of the letter last opened.
    m_selected = m_keys.value(current.data().toString());
    // The letter is edited over the list, which stays open for the next letter however the editor
    // is left.
    LettersDialog editor(m_data, m_selected, this);
    // The editor prints with the printer this dialog was given.
    editor.setPrinter(m_printer);
    editor.exec();
    // The editor keeps the letters filtered on its own letter; the list works on all of them.
    m_data->lettersModel()->setFilter(QString());
}

void CustomLettersDialog::on_pushButton_5_clicked()
{
    const QString newTitle = ui->lineEdit->text().trimmed();
    if (newTitle.isEmpty())
        return;
    const QModelIndex current = ui->listView->currentIndex();
    if (!current.isValid()) {
        MsgBox::information(this, tr("No Item has been selected!"));
        return;
    }
    const QString oldTitle = current.data().toString();
    const int key = m_keys.value(oldTitle);
    // An unchanged title writes nothing; a title that differs only in case goes on to the clash
    // check, which leaves out the letter's own row.
    if (newTitle == oldTitle)
        return;
    if (titleTaken(newTitle, key)) {
        MsgBox::information(this, tr("The title you entered already exists. Enter a new title!"));
        return;
    }

    if (!writeInTransaction(QStringLiteral("update letters set title=? where lid = ?"), {newTitle, key})) {
        MsgBox::information(this, tr("Unable to submit data"));
        return;
    }
    m_keys.remove(oldTitle);
    m_keys[newTitle] = key;
    m_titles->setData(current, newTitle);

    // The table model still holds the old title until it reads the table again.
    m_data->lettersModel()->select();
    ui->lineEdit->clear();
    sortList();
}

void CustomLettersDialog::on_listView_doubleClicked(const QModelIndex &)
{
    // A double click opens the letter as the edit button does.
    on_pushButton_2_clicked();
}
