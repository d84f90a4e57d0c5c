// A SAT sale from the database through the real driver to the fake SAT
// library and back: the device's CF-e decoded, signed and valid, the sale
// row recorded, the CF-e archived, the answer logged in SATRETORNO and
// "satlogmsg.txt", the operations log, the month's folders and the extract.
#include "sat_fixture.h"

#include "bibfiscal_xml.h"
#include "esquema_cfe.h"
#include "inicio.h"
#include "radusat.h"
#include "satradu_venda.h"
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_log.h"

#include "platform/rtl/cp1252.h"

#include "certificados_teste.h"
#include "tests/db/fbtestdb.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>

namespace {

using sattest::SatTest;


// "satlogmsg.txt" is written in Windows-1252.
QString lerTexto(const QString &arquivo)
{
    return rtl::fromCp1252(testutil::readFile(arquivo));
}

class SatVenda : public SatTest
{
  protected:
    void SetUp() override
    {
        SatTest::SetUp();
        anterior = LogSettings;
        ConfigurarLogOperacoes();
        dm->DataCase.UserConected = u("CAIXA1");
    }
    void TearDown() override
    {
        LogSettings = anterior;
        SatTest::TearDown();
    }
    TLogSettings anterior;
    // Every file under the folder, relative to it.
    static QStringList arquivosSob(const QString &raiz)
    {
        QStringList r;
        QDirIterator it(raiz, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QDir(raiz).relativeFilePath(it.next());
        r.sort();
        return r;
    }
    QString mes() const { return rtl::Date().toString(u("yyyy-MM")); }
};

} // namespace

TEST_F(SatVenda, venda_enviada_registrada_arquivada_e_impressa)
{
    mudar(u("DELETE FROM LOG"));
    selecionar(910);
    SATRADU_Venda(false);

    // The device's CF-e, decoded into the component.
    const TCFe &cfe = sat().CFe();
    const QString chave = cfe.infCFe.ID;
    ASSERT_EQ(chave.size(), 44) << dialogos.join(u("\n")).toStdString();
    EXPECT_EQ(chave.left(2), u("41"));
    EXPECT_EQ(chave.mid(6, 14), u("11222333000181"));
    EXPECT_EQ(cfe.ide.nserieSAT, 900004019);

    // The answer: success dialog, SATRETORNO row, two log lines.
    ASSERT_EQ(dialogos.size(), 1) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(
        dialogos[0].startsWith(u("Informação: Função EnviarDadosVenda executada com sucesso!\rSESSÃO ")))
        << dialogos[0].toStdString();
    const QStringList retornos = linhas(u("SELECT SAT_CODIGO, SAR_EEEEE, SAR_COD, SAR_INTER_OPERA, "
                                          "SAR_INTER_NUMEROSESSAO FROM SATRETORNO"));
    ASSERT_EQ(retornos.size(), 1);
    EXPECT_EQ(retornos[0], u("910|06000|000|EnviarDadosVenda|") + QString::number(sat().numeroSessao()));
    const QString satlog = lerTexto(pasta.filePath(u("satlogmsg.txt")));
    EXPECT_TRUE(satlog.contains(u("EnviarDadosVenda - SESSÃO "))) << satlog.toStdString();
    EXPECT_TRUE(satlog.contains(u("---------------------------------")));
    EXPECT_FALSE(satlog.contains(u(sattest::kCodigoAtivacao)));
    EXPECT_FALSE(
        value(u("SELECT SAR_INTER_MENSRETORNO FROM SATRETORNO")).contains(u(sattest::kCodigoAtivacao)));

    // The sale row.
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), chave);
    EXPECT_EQ(coluna(910, u("SAT_INTER_NSERIESAT")), u("900004019"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_NCFE")), QString::number(cfe.ide.nCFe));
    EXPECT_EQ(coluna(910, u("SAT_INTER_TESTE")), u("1"));
    EXPECT_FALSE(coluna(910, u("SAT_INTER_DATAENVIA")).isEmpty());
    EXPECT_FALSE(coluna(910, u("SAT_INTER_HORAENVIA")).isEmpty());

    // The archive row.
    const QStringList arquivados = linhas(u(
        "SELECT XML_TIPO, XML_OPERA, XML_STATUS, XML_PROTOCOLO, XML_CHAVE, XML_ID, XML_DETALHES FROM XMLS"));
    ASSERT_EQ(arquivados.size(), 1);
    EXPECT_EQ(arquivados[0], u("SAT CF-e|GERAR|TRANSMITIDO COM SUCESSO|NÃO EXISTE|") + chave +
                                 u("|SAT_910|SAT CF-e NÚMERO ") + QString::number(cfe.ide.nCFe) +
                                 u(", Nº SÉRIE SAT 900004019"));
    selecionar(910);
    const QString arquivado = XML_BuscarSAT(0);
    EXPECT_TRUE(arquivado.contains(u("<Signature"))) << arquivado.toStdString();

    // The archived CF-e: signed by the device's key and valid in its batch.
    EXPECT_EQ(esquemacfe::ErrosRecepcao(arquivado), QString());
    const auto [rc, saida] =
        sattest::Fabrica().verificarXml(arquivado, pasta.filePath(u("verificar.xml")), {u("infCFe")});
    EXPECT_EQ(rc, 0) << saida.toStdString();

    // The operations log, the last sale's keys and the extract.
    const QStringList log = linhas(u("SELECT LOG_OPER, LOG_DETA FROM LOG"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], u("SAT - ENVIADO|SAT Nº ") + QString::number(cfe.ide.nCFe) +
                          u(" DA VENDA Nº: 58, CLIENTE: CLIENTE VALIDO"));
    EXPECT_EQ(LoadConfig(u("SATENVIADO"), u("ULTIMOCUPOM"), QString()).toString(), chave);
    EXPECT_EQ(LoadConfig(u("SATENVIADO"), u("ULTIMOCODIGO"), 0).toInt(), 910);
    ASSERT_EQ(extratos.size(), 1);
    EXPECT_EQ(extratos[0], (QVariantList{910, false, false}));

    // The month's folders: the CF-e received and the data sent.
    const QStringList arquivos = arquivosSob(pasta.filePath(u("SAT")));
    EXPECT_EQ(arquivos.filter(u("/VENDAS/")).size(), 1) << arquivos.join(u(" ")).toStdString();
    EXPECT_EQ(arquivos.filter(u("/ENVIOS/")).size(), 1) << arquivos.join(u(" ")).toStdString();
    EXPECT_TRUE(QDir(pasta.filePath(u("SAT/") + mes() + u("/CANCELAMENTOS"))).exists());
    for (const QString &a : arquivos)
        EXPECT_TRUE(a.startsWith(mes() + u("/"))) << a.toStdString();

    // The last CF-e comes back for the cancellation.
    sat().CFe().Clear();
    EXPECT_TRUE(CarregaUltimoCupom());
    EXPECT_EQ(sat().CFe().infCFe.ID, chave);
    EXPECT_TRUE(janelas().isEmpty()) << janelas().join(u(" ")).toStdString();
}

// The row's update and its archive row are one unit of work: an archive that
// refuses the row leaves the sale unsent (its answer stays logged).
TEST_F(SatVenda, arquivo_recusado_desfaz_o_registro_da_venda)
{
    mudar(u("CREATE EXCEPTION E_XMLS_TESTE 'arquivo recusado'"));
    mudar(u("CREATE TRIGGER T_XMLS_TESTE FOR XMLS BEFORE INSERT AS BEGIN EXCEPTION E_XMLS_TESTE; END"));
    selecionar(910);
    EXPECT_ANY_THROW(SATRADU_Venda(true));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), QString());
    EXPECT_EQ(coluna(910, u("SAT_INTER_NCFE")), QString());
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM XMLS")), u("0"));
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM SATRETORNO")), u("1"));
    EXPECT_EQ(DM->SAT.FieldByName(u("SAT_INTER_CHAVE")).AsString(), QString());
    EXPECT_TRUE(extratos.isEmpty());
}
