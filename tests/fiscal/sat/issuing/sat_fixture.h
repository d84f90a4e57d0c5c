#pragma once
// The SAT issuing's tests: the fiscal tests' store with the SAT sales of
// tests/fixtures/db/sat.sql, the area installed with its component made, the
// workstation's sections SAT pointed at the fake SAT library (loaded through
// the real driver) and its state folder, the device's clock fixed, and the
// extract print routine recorded.
#include "dmtemp.h"
#include "fiscal_fixture.h"

#include "certificados_teste.h"
#include "platform/ui/modal.h"
#include "testutil.h"

#include <QMap>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class TRADuSAT;

namespace sattest {

// The activation code the fake device was activated with.
inline const char *const kCodigoAtivacao = "Ativa-SAT-173";
// The signature of the commercial application (INI SAT/VINCULO).
inline const char *const kSignAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";

// The authority that the device's signing key chains to.
const certteste::Fabrica &Fabrica();

class SatTest : public fiscaltest::FiscalTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The fake device's script: the standing lines (certificate, activation,
    // serial, clock, state) and these.
    void roteiro(const QStringList &linhas = {});
    // A key of the workstation's section SAT or SATREDE.
    void config(const QString &secao, const QString &chave, const QVariant &valor);
    // Makes the sale the current row of the data module's SAT list.
    void selecionar(int venda);
    // The sale's column, read fresh from the database.
    QString coluna(int venda, const QString &campo);
    // The rows of the statement, columns joined by "|".
    QStringList linhas(const QString &sql);
    // The executable's folder.
    QString pastaPrograma() const { return pasta.path(); }
    TRADuSAT &sat();

    // The dialogs shown, "title: message", answered by title (1 unless
    // respostaDialogo says otherwise); other windows are cancelled and
    // listed in respostas->opened(). responderDialogos starts a new scope of
    // answers with only that one.
    void responderDialogos();
    QStringList dialogos;
    QMap<QString, int> respostaDialogo;
    std::unique_ptr<ui::ModalAnswers> respostas;
    // The windows opened that were not message dialogs, by class.
    QStringList janelas() const;

    QString pastaSat;
    std::unique_ptr<TDMTemp> temp; // the criticism list of the pre-issue checks
    QList<QVariantList> extratos;  // the calls of the extract print routine
};

} // namespace sattest
