// The fake SAT device, loaded with dlopen as the drivers load the maker's
// library: a sale completed, signed and valid against the official schema,
// its QR-code signature checked with openssl; the answers in other code
// pages; the cancellation inside and outside 30 minutes; the state kept
// across calls and loads; the script's faults; and the build without
// ConsultarUltimaSessaoFiscal.
#include "certificados_teste.h"
#include "cfe_exemplos.h"
#include "dfecfe.h"
#include "dfecfecanc.h"
#include "esquema_cfe.h"
#include "fakesat/paginacodigo.h"
#include "radudfeutil.h"
#include "testutil.h"
#include "vx_caminhos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

using FnSessao = const char *(*)(int);
using FnCodigo = const char *(*)(int, const char *);
using FnTexto = const char *(*)(int, const char *, const char *);
using FnCancelar = const char *(*)(int, const char *, const char *, const char *);
using FnAtivar = const char *(*)(int, int, const char *, const char *, int);
using FnSessaoConsultada = const char *(*)(int, const char *, int);

const char *const kFuncoes[] = {"AssociarAssinatura",
                                "AtivarSAT",
                                "AtualizarSoftwareSAT",
                                "BloquearSAT",
                                "CancelarUltimaVenda",
                                "ComunicarCertificadoICPBRASIL",
                                "ConfigurarInterfaceDeRede",
                                "ConsultarNumeroSessao",
                                "ConsultarSAT",
                                "ConsultarStatusOperacional",
                                "DesbloquearSAT",
                                "EnviarDadosVenda",
                                "ExtrairLogs",
                                "TesteFimAFim",
                                "TrocarCodigoDeAtivacao",
                                "ConsultarUltimaSessaoFiscal"};

const char *const kCodigo = "123456789";

struct Certificados
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    certteste::Fabrica fabrica{pasta->path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
};

Certificados &certificados()
{
    static Certificados c;
    return c;
}

// One device: its state folder, its script, the library loaded.
class SatFalso : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_pasta = testutil::tempDir();
        qputenv("VX_SAT_FALSO", m_pasta->path().toLocal8Bit());
        roteiro({});
        m_lib = dlopen(vx_sat_falso_lib, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_lib, nullptr) << dlerror();
    }
    void TearDown() override
    {
        if (m_lib)
            dlclose(m_lib);
        qunsetenv("VX_SAT_FALSO");
    }

    // The script: the test certificate, an active device, a fixed clock and
    // the lines given.
    void roteiro(const QStringList &linhas, const QString &relogio = u("20261215143000"))
    {
        QStringList tudo{u("certificado=") + certificados().a1.arquivoPFX,
                         u("senha=") + QString::fromLatin1(certificados().a1.senha),
                         u("ativado=1"),
                         u("codigoAtivacao=") + u(kCodigo),
                         u("serie=900004019"),
                         u("relogio=") + relogio};
        tudo << linhas;
        QFile f(arquivo(u("roteiro.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(tudo.join(u("\n")).toUtf8());
    }

    QString arquivo(const QString &nome) const { return QDir(m_pasta->path()).filePath(nome); }

    template <typename F> F funcao(const char *nome)
    {
        auto f = reinterpret_cast<F>(dlsym(m_lib, nome));
        EXPECT_NE(f, nullptr) << nome;
        return f;
    }

    static QStringList campos(const char *resposta)
    {
        return QString::fromUtf8(resposta).split(QLatin1Char('|'));
    }

    // The sale data of an example, sent as session n.
    QStringList vender(int sessao)
    {
        TCFe cfe;
        cfeteste::RegimeNormal(cfe);
        const QByteArray dados = cfe.GerarXML(true);
        return campos(funcao<FnTexto>("EnviarDadosVenda")(sessao, kCodigo, dados.constData()));
    }

    QStringList cancelar(int sessao, const QString &chave)
    {
        TCFeCanc pedido;
        pedido.infCFe.versao = 0.07;
        pedido.infCFe.chCanc = chave;
        pedido.ide.CNPJ = u("34765812000140");
        pedido.ide.signAC = u("ASSINATURA-DO-AC-DE-TESTE");
        pedido.ide.numeroCaixa = 1;
        const QByteArray dados = pedido.GerarXML(true);
        return campos(funcao<FnCancelar>("CancelarUltimaVenda")(sessao, kCodigo, chave.toUtf8().constData(),
                                                                dados.constData()));
    }

    QString gravar(const QString &nome, const QByteArray &dados) const
    {
        QFile f(arquivo(nome));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(dados);
        return f.fileName();
    }

    // Exit code and messages of a command line tool.
    static std::pair<int, QString> rodar(const QString &programa, const QStringList &args)
    {
        QProcess p;
        p.start(programa, args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }

    std::pair<int, QString> xmlsecVerificar(const QString &xml)
    {
        return certificados().fabrica.verificarArquivo(gravar(u("verificar.xml"), xml.toUtf8()),
                                                       {u("infCFe")});
    }

    std::unique_ptr<QTemporaryDir> m_pasta;
    void *m_lib = nullptr;
};

QString decodificar(const QByteArray &bytes, const char *pagina)
{
    return QString::fromUtf8(paginacodigo::Converter(bytes, pagina, "UTF-8"));
}

} // namespace

// The sale: answer 06000 with the signed CF-e at field 6, its key built and
// checked, valid against the schema of the reception batch, its signature
// accepted by xmlsec1 and its QR-code signature by openssl.
TEST_F(SatFalso, venda_completada_assinada_e_valida)
{
    const QStringList r = vender(11);
    ASSERT_GE(r.size(), 12) << r.join(u("|")).toStdString();
    EXPECT_EQ(r[0], u("11"));
    EXPECT_EQ(r[1], u("06000"));
    EXPECT_EQ(r[2], u("0000"));
    const QString xml = QString::fromUtf8(QByteArray::fromBase64(r[6].toLatin1()));

    TCFe cfe;
    cfe.SetAsXMLString(xml.toUtf8());
    const QString chave = cfe.infCFe.ID;
    ASSERT_EQ(chave.size(), 44) << xml.toStdString();
    EXPECT_EQ(r[8], u("CFe") + chave);
    EXPECT_EQ(chave.left(2), u("35"));
    EXPECT_EQ(chave.mid(2, 4), u("2612"));
    EXPECT_EQ(chave.mid(6, 14), u("11222333000181"));
    EXPECT_EQ(chave.mid(20, 2), u("59"));
    EXPECT_EQ(chave.mid(22, 9), u("900004019"));
    EXPECT_EQ(chave.mid(31, 6), u("000001"));
    EXPECT_EQ(chave.mid(37, 6).toInt(), cfe.ide.cNF);
    int dv = -1;
    ASSERT_TRUE(GerarDigito(dv, chave.left(43)));
    EXPECT_EQ(chave.right(1).toInt(), dv);
    EXPECT_EQ(cfe.ide.cDV, dv);
    EXPECT_EQ(cfe.ide.nCFe, 1);
    EXPECT_EQ(cfe.ide.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(14, 30, 0)));
    EXPECT_EQ(cfe.det.Count(), 7);
    EXPECT_EQ(r[9], QString::number(cfe.total.vCFe.toDouble(), 'f', 2));

    const QString erros = esquemacfe::ErrosRecepcao(xml);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();

    const auto [rc, saida] = xmlsecVerificar(xml);
    EXPECT_EQ(rc, 0) << saida.toStdString();

    // The QR code's fields, signed with RSA-SHA256 by the device's key.
    const QString qr = cfe.ide.assinaturaQRCODE;
    EXPECT_EQ(qr.size(), 344);
    EXPECT_EQ(r[11], qr);
    const QString campos = chave + u("|20261215143000|") + r[9] + u("|") + cfe.dest.CNPJCPF;
    const QString dados = gravar(u("qr.txt"), campos.toUtf8());
    const QString assinatura = gravar(u("qr.sig"), QByteArray::fromBase64(qr.toLatin1()));
    const auto [rcChave, chavePublica] = rodar(
        u("openssl"), {u("x509"), u("-in"), certificados().a1.arquivoCertPEM, u("-pubkey"), u("-noout")});
    ASSERT_EQ(rcChave, 0) << chavePublica.toStdString();
    const QString pub = gravar(u("pub.pem"), chavePublica.toUtf8());
    const auto [rcQr, verificado] =
        rodar(u("openssl"), {u("dgst"), u("-sha256"), u("-verify"), pub, u("-signature"), assinatura, dados});
    EXPECT_EQ(rcQr, 0) << verificado.toStdString();
    EXPECT_TRUE(verificado.contains(u("Verified OK")));
}

// The answers in each code page of the script decode to the UTF-8 text.
TEST_F(SatFalso, resposta_na_pagina_de_codigo_do_roteiro)
{
    auto consultar = funcao<FnSessao>("ConsultarSAT");
    const QByteArray utf8 = consultar(5);
    ASSERT_EQ(QString::fromUtf8(utf8), u("5|08000|SAT em operação|0000|"));
    struct Caso
    {
        const char *pagina;
        QString texto;
    };
    // IBM852 has no "ã": the device writes its plain letter.
    for (const Caso &c : {Caso{"IBM850", QString::fromUtf8(utf8)}, Caso{"IBM860", QString::fromUtf8(utf8)},
                          Caso{"WINDOWS-1252", QString::fromUtf8(utf8)},
                          Caso{"IBM852", u("5|08000|SAT em operaçao|0000|")}}) {
        SCOPED_TRACE(c.pagina);
        roteiro({u("pagina=") + u(c.pagina)});
        const QByteArray bytes = consultar(5);
        EXPECT_NE(bytes, utf8);
        EXPECT_EQ(decodificar(bytes, c.pagina), c.texto);
    }
}

// The last sale is cancelled within 30 minutes of the device's clock: 07000
// with the signed cancellation CF-e, valid against its schema; later, or a
// second time, it is refused.
TEST_F(SatFalso, cancelamento_dentro_e_fora_de_30_minutos)
{
    const QStringList venda = vender(21);
    ASSERT_EQ(venda.value(1), u("06000"));
    const QString chave = venda.value(8);

    roteiro({}, u("20261215150000"));
    const QStringList r = cancelar(22, chave);
    ASSERT_GE(r.size(), 12) << r.join(u("|")).toStdString();
    EXPECT_EQ(r[1], u("07000"));
    const QString xml = QString::fromUtf8(QByteArray::fromBase64(r[6].toLatin1()));
    const QString erros = esquemacfe::ErrosCancelamento(xml);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString() << "\n" << xml.toStdString();
    const auto [rc, saida] = xmlsecVerificar(xml);
    EXPECT_EQ(rc, 0) << saida.toStdString();
    TCFeCanc canc;
    canc.SetAsXMLString(xml.toUtf8());
    EXPECT_EQ(canc.infCFe.chCanc, chave);
    EXPECT_EQ(canc.infCFe.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(15, 0, 0)));
    EXPECT_EQ(canc.ide.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(14, 30, 0)));
    // The cancellation has a number and key of its own.
    EXPECT_EQ(canc.ide.nCFe, 2);
    EXPECT_EQ(u("CFe") + canc.infCFe.ID, r[8]);
    EXPECT_EQ(r[8].mid(34, 6), u("000002"));

    EXPECT_EQ(cancelar(23, chave).mid(1, 2), (QStringList{u("07007"), u("1218")}));

    // A new sale, cancelled one second too late.
    roteiro({});
    const QString outra = vender(24).value(8);
    roteiro({}, u("20261215150001"));
    const QStringList tarde = cancelar(25, outra);
    EXPECT_EQ(tarde.mid(1, 2), (QStringList{u("07007"), u("1412")})) << tarde.join(u("|")).toStdString();
}

// The state lives in the folder: numbers go on, sessions are answered again
// (also after the library was loaded anew), blocking holds.
TEST_F(SatFalso, estado_guardado_entre_chamadas)
{
    const QStringList primeira = vender(31);
    ASSERT_EQ(primeira.value(1), u("06000"));
    dlclose(m_lib);
    m_lib = dlopen(vx_sat_falso_lib, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_lib, nullptr);

    const QStringList segunda = vender(32);
    ASSERT_EQ(segunda.value(1), u("06000"));
    EXPECT_EQ(segunda.value(8).mid(34, 6), u("000002"));

    auto consultarSessao = funcao<FnSessaoConsultada>("ConsultarNumeroSessao");
    EXPECT_EQ(campos(consultarSessao(33, kCodigo, 31)), primeira);
    EXPECT_EQ(campos(consultarSessao(34, kCodigo, 999)).mid(0, 3),
              (QStringList{u("34"), u("11003"), u("Sessão não existe")}));
    EXPECT_EQ(campos(funcao<FnCodigo>("ConsultarUltimaSessaoFiscal")(35, kCodigo)), segunda);

    EXPECT_EQ(campos(funcao<FnCodigo>("BloquearSAT")(36, kCodigo)).value(1), u("16000"));
    EXPECT_EQ(vender(37).mid(1, 3),
              (QStringList{u("06006"), u("0000"), u("SAT bloqueado pelo contribuinte")}));
    EXPECT_EQ(campos(funcao<FnCodigo>("DesbloquearSAT")(38, kCodigo)).value(1), u("17000"));
    EXPECT_EQ(vender(39).value(1), u("06000"));

    // A wrong activation code, then the code changed.
    EXPECT_EQ(campos(funcao<FnCodigo>("ExtrairLogs")(40, "errado")).value(1), u("15001"));
    auto trocar = reinterpret_cast<const char *(*)(int, const char *, int, const char *, const char *)>(
        dlsym(m_lib, "TrocarCodigoDeAtivacao"));
    EXPECT_EQ(campos(trocar(41, kCodigo, 1, "novo-codigo", "novo-codigo")).value(1), u("18000"));
    EXPECT_EQ(vender(42).mid(1, 2), (QStringList{u("06001"), u("0000")}));
    EXPECT_EQ(campos(funcao<FnCodigo>("ExtrairLogs")(43, "novo-codigo")).value(1), u("15000"));
}

// Each command answers with its success code and the fields the program
// reads; the status has 28 fields, or 27 by script.
TEST_F(SatFalso, comandos_e_seus_codigos_de_sucesso)
{
    auto texto = [&](const char *nome, const char *a, const char *b) {
        return campos(funcao<FnTexto>(nome)(1, a, b));
    };
    auto codigo = [&](const char *nome) { return campos(funcao<FnCodigo>(nome)(1, kCodigo)); };
    struct Caso
    {
        const char *funcao;
        QStringList resposta;
        const char *sucesso;
    };
    TCFe teste;
    cfeteste::SimplesNacional(teste);
    const QByteArray dadosTeste = teste.GerarXML(true);
    const Caso casos[] = {
        {"ComunicarCertificadoICPBRASIL", texto("ComunicarCertificadoICPBRASIL", kCodigo, "CERT"), "05000"},
        {"ConfigurarInterfaceDeRede", texto("ConfigurarInterfaceDeRede", kCodigo, "<config/>"), "12000"},
        {"AssociarAssinatura",
         campos(reinterpret_cast<const char *(*)(int, const char *, const char *, const char *)>(
             dlsym(m_lib, "AssociarAssinatura"))(1, kCodigo, "1", "2")),
         "13000"},
        {"AtualizarSoftwareSAT", codigo("AtualizarSoftwareSAT"), "14000"},
        {"ConsultarSAT", campos(funcao<FnSessao>("ConsultarSAT")(1)), "08000"},
        {"TesteFimAFim", texto("TesteFimAFim", kCodigo, dadosTeste.constData()), "09000"},
        {"ExtrairLogs", codigo("ExtrairLogs"), "15000"},
        {"ConsultarStatusOperacional", codigo("ConsultarStatusOperacional"), "10000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.funcao);
        EXPECT_EQ(c.resposta.value(0), u("1"));
        EXPECT_EQ(c.resposta.value(1), u(c.sucesso)) << c.resposta.join(u("|")).toStdString();
    }
    // The end-to-end test and the logs carry their file at field 5.
    const QString fimAFim = QString::fromUtf8(QByteArray::fromBase64(casos[5].resposta.value(5).toLatin1()));
    EXPECT_TRUE(fimAFim.contains(u("<Signature"))) << fimAFim.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(QByteArray::fromBase64(casos[6].resposta.value(5).toLatin1())).contains(u("SAT")));
    const QStringList status = casos[7].resposta;
    EXPECT_EQ(status.size(), 28);
    EXPECT_EQ(status.value(5), u("900004019"));
    EXPECT_EQ(status.value(6), u("DHCP"));
    EXPECT_EQ(status.value(13), u("CONECTADO"));
    EXPECT_EQ(status.value(17), u("20261215143000"));
    roteiro({u("camposStatus=27")});
    EXPECT_EQ(codigo("ConsultarStatusOperacional").size(), 27);

    // Activation: 04000 once, then "already active".
    QFile::remove(arquivo(u("estado.txt")));
    roteiro({u("ativado=0")});
    auto ativar = funcao<FnAtivar>("AtivarSAT");
    EXPECT_EQ(campos(ativar(2, 1, kCodigo, "11222333000181", 35)).value(1), u("04000"));
    EXPECT_EQ(campos(ativar(3, 1, kCodigo, "11222333000181", 35)).value(1), u("04003"));
}

// The script's faults: a wrong session number, alerts and rejections, the
// tax authority's code and message, a delay.
TEST_F(SatFalso, falhas_do_roteiro)
{
    roteiro({u("sessaoErrada=1")});
    EXPECT_EQ(campos(funcao<FnSessao>("ConsultarSAT")(50)).value(0), u("51"));

    roteiro({u("alerta=1005"), u("codigoSEFAZ=2"), u("mensagemSEFAZ=Atualize o SAT")});
    const QStringList alerta = vender(51);
    EXPECT_EQ(alerta.mid(1, 2), (QStringList{u("06000"), u("1005")}));
    EXPECT_EQ(alerta.mid(4, 2), (QStringList{u("2"), u("Atualize o SAT")}));
    EXPECT_FALSE(alerta.value(6).isEmpty());

    roteiro({u("alerta=1999")});
    EXPECT_EQ(vender(52).mid(1, 2), (QStringList{u("06010"), u("1999")}));
    roteiro({u("alerta=1540")});
    auto associar = reinterpret_cast<const char *(*)(int, const char *, const char *, const char *)>(
        dlsym(m_lib, "AssociarAssinatura"));
    EXPECT_EQ(campos(associar(53, kCodigo, "1", "2")).mid(1, 2), (QStringList{u("13004"), u("1540")}));

    roteiro({u("atraso=300")});
    QElapsedTimer t;
    t.start();
    funcao<FnSessao>("ConsultarSAT")(54);
    EXPECT_GE(t.elapsed(), 290);
}

// Without its state folder the device refuses every command and writes
// nothing.
TEST_F(SatFalso, sem_pasta_de_estado_recusa)
{
    qunsetenv("VX_SAT_FALSO");
    const QString resposta = QString::fromUtf8(funcao<FnSessao>("ConsultarSAT")(60));
    EXPECT_TRUE(resposta.startsWith(u("60|"))) << resposta.toStdString();
    EXPECT_FALSE(resposta.contains(u("08000")));
    EXPECT_TRUE(resposta.contains(u("VX_SAT_FALSO")));
    EXPECT_FALSE(QFile::exists(arquivo(u("estado.txt"))));
}

// All sixteen functions are exported; the second build lacks only
// ConsultarUltimaSessaoFiscal.
TEST(SatFalsoBuilds, segunda_construcao_sem_consultar_ultima_sessao_fiscal)
{
    void *completa = dlopen(vx_sat_falso_lib, RTLD_NOW | RTLD_LOCAL);
    void *sem = dlopen(vx_sat_falso_sem_ultima_lib, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(completa, nullptr) << dlerror();
    ASSERT_NE(sem, nullptr) << dlerror();
    for (const char *nome : kFuncoes) {
        SCOPED_TRACE(nome);
        EXPECT_NE(dlsym(completa, nome), nullptr);
        const bool ultima = std::string(nome) == "ConsultarUltimaSessaoFiscal";
        EXPECT_EQ(dlsym(sem, nome) != nullptr, !ultima);
    }
    // Nothing of the project's own code leaves the library.
    EXPECT_EQ(dlsym(completa, "_ZN6dfeCFe4TCFe5ClearEv"), nullptr);
    dlclose(sem);
    dlclose(completa);
}
