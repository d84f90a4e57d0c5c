#pragma once
// The pre-issue checks' tests: the fiscal store with the clean documents of
// tests/fixtures/db/validacao.sql, the temporary data module (the criticism
// list), a state-registration library of the test's own that records what it
// is asked and answers by the registration, and the permission codes the
// corrections ask for, all held by the user.
#include "dmtemp.h"
#include "fiscal_fixture.h"

#include "validacao_regras.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

namespace validacaotest {

// How the library behaves: loads and answers, is missing, or lacks its entry point.
enum class TBibliotecaIE { Responde, Ausente, SemFuncao };

// The library's answers by the registration's digits: "111" invalid, "444"
// an answer of its own (ValidaIE's 4), anything else valid.
struct TBibliotecaIEFalsa
{
    TBibliotecaIE modo = TBibliotecaIE::Responde;
    int aberturas = 0;
    QStringList consultas; // "registration/UF" as the entry point received them
};

class ValidacaoTest : public fiscaltest::FiscalTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL in the data module's transaction; desfazer() rolls it back,
    // so one test can break the documents again and again.
    void alterar(const QString &sql);
    void desfazer();
    // The data module keeps the company and the settings loaded: read them again.
    void recarregar();
    // Runs the statements of a fixture file (tests/fixtures/<arquivo>) through
    // a connection of its own and lets the data module see them.
    void carregarFixture(const QString &arquivo);

    // Makes the note, SAT sale or RPS of code 901 the data module's current row.
    void posicionarNota(int codigo = 901);
    void posicionarSAT(int codigo = 901);
    void posicionarRPS(int codigo = 901);

    // The criticism list's lines as "code|target|text".
    QStringList linhas() const;

    TBibliotecaIEFalsa ie;
    std::unique_ptr<TDMTemp> temp;

  private:
    QString m_nomeBiblioteca;
};

// Texts and lists as comparisons print them.
inline std::string txt(const QString &s)
{
    return s.toStdString();
}

inline std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

// "UPDATE <table> SET <set> WHERE <key> = 901" for the fixture's rows.
QString cli(const QString &set);
QString pro(const QString &set);
QString prc(const QString &set);
QString nfa(const QString &set);
QString nota(const QString &set);
QString item(const QString &set);
QString reg(const QString &set);
QString con900(const QString &set);

} // namespace validacaotest
