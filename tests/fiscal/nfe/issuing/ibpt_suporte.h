#pragma once
// The IBPT tests: the fiscal fixture with the fake IBPT API on loopback, the
// program's IBPT settings pointing at it (a token and the registrant's
// CNPJ), the Brazilian regional formats, and every dialog answered and
// written down as "title: message".
#include "fiscal_fixture.h"

#include "certificados_teste.h"
#include "dm_ibpt.h"
#include "ibpt_falso.h"
#include "vx_inifile.h"

#include "platform/net/http.h"
#include "platform/rtl/formatsettings.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <memory>

namespace fiscaltest {

// 64 characters of the token's alphabet.
inline QString tokenTesteIBPT()
{
    return QStringLiteral("aB3-dE6_gH9-jK2_mN5-pQ8_sT1-vW4_yZ7-bC0_eF3-hI6_kL9-nO2_qR5-tU8_");
}

class IBPTTest : public FiscalTest
{
  protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        rtl::FormatSettings() = rtl::TFormatSettings::ptBR();
        net::setLoopbackOnly(true);
        QDir(pasta.path()).mkpath(QStringLiteral("ac"));
        fabrica = std::make_unique<certteste::Fabrica>(pasta.filePath(QStringLiteral("ac")));
        const certteste::Certificado servidor =
            fabrica->emitir(QStringLiteral("servidor"), certteste::pedidoServidor());
        ibpt = std::make_unique<fiscalteste::IBPTFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM);
        QDir(pasta.path()).mkpath(QStringLiteral("confiaveis"));
        QFile::copy(fabrica->arquivoCA(), pasta.filePath(QStringLiteral("confiaveis/ac.pem")));
        DefinirPastaCertificadosIBPT(pasta.filePath(QStringLiteral("confiaveis")));
        SaveConfig(QStringLiteral("IBPT"), QStringLiteral("TOKEN"), tokenTesteIBPT());
        SaveConfig(QStringLiteral("IBPT"), QStringLiteral("CNPJ"), QStringLiteral("11222333000181"));
        SaveConfig(QStringLiteral("IBPT"), QStringLiteral("HOST"), ibpt->host());
        respostas = std::make_unique<ui::ModalAnswers>();
        respostas->add(QStringLiteral("TFrmDialog"), [this](QDialog &d) {
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            dialogos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            return resposta;
        });
    }
    void TearDown() override
    {
        respostas.reset();
        ibpt.reset();
        DefinirPastaCertificadosIBPT(QString());
        net::setLoopbackOnly(false);
        ZerarTotaisIBPT();
        FiscalTest::TearDown();
    }
    // The IBPT rows as "code/ex/state version", by code.
    QStringList linhasIBPT()
    {
        QStringList linhas;
        fbtest::Database db(path);
        for (const QStringList &r : db.rows(QStringLiteral(
                 "SELECT IBP_CODIGO, COALESCE(IBP_CODIGOEX, ''), IBP_UF, COALESCE(IBP_VERSAO, '') FROM IBPT "
                 "ORDER BY IBP_CODIGO, IBP_UF, IBP_CODIGOEX")))
            linhas << r[0] + QLatin1Char('/') + r[1] + QLatin1Char('/') + r[2] + QLatin1Char(' ') + r[3];
        return linhas;
    }

    std::unique_ptr<certteste::Fabrica> fabrica;
    std::unique_ptr<fiscalteste::IBPTFalso> ibpt;
    std::unique_ptr<ui::ModalAnswers> respostas;
    QStringList dialogos;
    int resposta = 1; // what every dialog answers
};

} // namespace fiscaltest
