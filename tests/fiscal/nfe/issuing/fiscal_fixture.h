#pragma once
// The fiscal issuing's tests: the store's database with the issuing company
// of tests/fixtures/db/fiscal.sql, the main data module up on it, the
// executable's folder in a temporary folder of the test's own (with the
// delivered IBGE table beside it), the area installed, the certificate
// settings pointed at "NFEEXT.INI" as the start-up does, and a fixed clock.
#include "appfixture.h"
#include "radudfemail.h"

#include "platform/rtl/dateutils.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace fiscaltest {

// A sender that sends nothing: only its identity counts where a component is
// linked to the program's sender.
class RemetenteMudo : public TRADuMail
{
  public:
    void Clear() override {}
    void AddAddress(const QString &) override {}
    void AddCC(const QString &) override {}
    void AddBCC(const QString &) override {}
    void AddReplyTo(const QString &) override {}
    void setSubject(const QString &) override {}
    void setBody(const QString &) override {}
    void setAltBody(const QString &) override {}
    void ClearAttachments() override {}
    void AddAttachment(const QString &) override {}
    void AddAttachment(QIODevice *, const QString &) override {}
    void Send() override {}
};

class FiscalTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // "NFEEXT.INI" in the test's folder.
    QString nfeext() const;
    // Writes a key of section NFE of "NFEEXT.INI".
    void gravarCert(const QString &chave, const QVariant &valor);
    // The file's whole text.
    static QString lerArquivo(const QString &arquivo);
    // Runs the statement (if any), commits it and reads the company and the
    // settings again, so that the data module sees the change.
    void mudar(const QString &sql);

    QTemporaryDir pasta;
    // Fixed at the test's start: today stays today however long it runs.
    std::unique_ptr<rtl::TestClock> relogio;
    QStringList mensagens; // the error handler's dialogs, "title: message"
};

} // namespace fiscaltest
