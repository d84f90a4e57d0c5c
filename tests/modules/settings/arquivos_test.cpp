// The three INI stores of the settings (impressao.ini, the program's INI file
// and NFEEXT.INI): every key's default shown from an absent file and a value
// of its own carried from the file through its control back to the file,
// both generated from the table; the edge cases of the value conventions;
// golden files of the three files saved from their defaults; the scrambled
// secrets; unreadable numbers and a file that cannot be written.
//
// The golden files are rewritten with
//   cd build && VX_REGRAVAR_ESPERADOS=1 QT_QPA_PLATFORM=offscreen ./bin/test_modules
//     --gtest_filter='ConfigArquivos.PadroesGravadosSaoOsArquivosEsperados'
// (one line)
// then read the diff before committing them.
#include "config_fixture.h"

#include "chavesconfig.h"
#include "entrypoints.h"
#include "testutil.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using configtest::ConfigTest;
using configtest::mesmoValor;
using vxconfig::TConfiguracao;
using vxconfig::TControle;
using vxconfig::TLoja;
using vxconfig::TRegra;

namespace {

// Helpers that work from the settings table: each entry names its store, section, key, control,
// default and rule, so the two table-driven tests cover a new key without code of its own.
class ConfigArquivos : public ConfigTest
{
  protected:
    QString arquivoDe(const TConfiguracao &c) const
    {
        // The last branch takes whatever is not one of the first two stores, so the path is right
        // only for entries that dosArquivos accepts.
        return c.loja() == TLoja::Impressao  ? impressao()
               : c.loja() == TLoja::Programa ? programa()
                                             : certificado();
    }
    QVariant lido(const TConfiguracao &c) const
    {
        // An absent key reads as its default. A test that must prove a key was written therefore
        // needs a value other than the default.
        return LoadConfigFile(arquivoDe(c), c.secao, c.chave, c.padraoTipado());
    }
    void gravar(const TConfiguracao &c, const QVariant &v) const
    {
        // Writes straight to the file and bypasses the controls, as if the value had been there
        // before the pages were built.
        SaveConfigFile(arquivoDe(c), c.secao, c.chave, v);
    }
    static bool dosArquivos(const TConfiguracao &c)
    {
        return c.loja() == TLoja::Impressao || c.loja() == TLoja::Programa || c.loja() == TLoja::Certificado;
    }
    QString nome(const TConfiguracao &c) const
    {
        return c.secao + QLatin1Char('/') + c.chave + QLatin1Char(' ') + c.controle;
    }

    // A value of the setting other than its default, as its store keeps it.
    QVariant outroValor(const TConfiguracao &c) const
    {
        const QVariant p = c.padraoTipado();
        // Library and printer lists are filled at run time, so their length comes from the fixture
        // and not from the table's own lines.
        const int linhas = c.tipo() == TControle::Bibliotecas   ? int(configtest::bibliotecasSat().size())
                           : c.tipo() == TControle::Impressoras ? 2
                                                                : int(c.linhas.size());
        switch (c.regra()) {
        case TRegra::Posicao:
            // The next position, wrapping at the end: in a list of 3, position 0 gives 1 and
            // position 2 gives 0.
            return (p.toInt() + 1) % linhas;
        case TRegra::PosicaoMais1:
            // Positions stored from 1: in a list of 7, a stored 3 gives 4 and a stored 7 wraps to
            // 1.
            return p.toInt() % linhas + 1 == p.toInt() ? 1 : p.toInt() % linhas + 1;
        case TRegra::NumeroDaLinha:
            // Here the stored number belongs to the line and is not its position, so the value
            // must come from the list: the first one, or the second when the first is the default.
            return c.valores.value(0) == p.toString() ? c.valores.value(1).toInt()
                                                      : c.valores.value(0).toInt();
        case TRegra::Marca01:
            return 1 - p.toInt();
        case TRegra::Booleano:
            return !p.toBool();
        case TRegra::Inteiro:
            // The printing store keeps integers as text and the others as numbers, so a default of
            // 10 becomes the text "17" in one and the number 17 in the others.
            return c.loja() == TLoja::Impressao ? QVariant(QString::number(p.toInt() + 7))
                                                : QVariant(p.toInt() + 7);
        case TRegra::Decimal:
            // 1.25 has an exact binary form, so no rounding can blur the comparison after the
            // round trip.
            return 1.25;
        case TRegra::NomeImpressora:
            // Must be a printer that the fixture lists, since a name outside the list selects no
            // line and would be saved as empty.
            return QStringLiteral("Balcao");
        case TRegra::Embaralhado:
            // The secret is scrambled with the key the page will use to read it: the certificate
            // store has its own, PROXYPASS uses the proxy key, and the rest use the SAT key. The
            // setting's name in the text makes each secret different.
            return Encripta(QStringLiteral("segredo ") + c.chave,
                            ChaveConfig(c.loja() == TLoja::Certificado          ? TChaveConfig::Certificado
                                        : c.chave == QLatin1String("PROXYPASS") ? TChaveConfig::Proxy
                                                                                : TChaveConfig::Sat));
        case TRegra::Pasta:
            return QStringLiteral("/srv/notas/");
        default:
            // A memo gets two lines, so that a line break is part of what has to survive the trip.
            return c.tipo() == TControle::Memo ? QStringLiteral("PADARIA;\r\nCONFEITARIA")
                                               : QStringLiteral("texto de ") + c.chave;
        }
    }
};

TEST_F(ConfigArquivos, CadaChaveMostraSeuPadraoComOsArquivosAusentes)
{
    montar();
    int vistos = 0;
    for (const TConfiguracao &c : vxconfig::Configuracoes()) {
        if (!dosArquivos(c))
            continue;
        // Counting the entries keeps the loop from passing over an empty or shortened table. The
        // total checked below is 151 and has to be changed whenever a key is added or removed.
        ++vistos;
        const QVariant mostrado = paginas->ValorDoControle(c);
        // For a secret the check is made on the edit's own text, which must be empty when nothing
        // is stored.
        if (c.regra() == TRegra::Embaralhado)
            EXPECT_EQ(qobject_cast<QLineEdit *>(paginas->Controle(c.controle))->text(), QString())
                << nome(c).toStdString();
        else
            EXPECT_TRUE(mesmoValor(mostrado, c.padraoTipado()))
                << nome(c).toStdString() << ": " << mostrado.toString().toStdString() << " / "
                << c.padrao().toStdString();
    }
    // 95 of impressao.ini (60 of them the six profiles'), 49 of the program's INI, 7 certificate keys.
    EXPECT_EQ(vistos, 95 + 49 + 7);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConfigArquivos, CadaChaveVaiDoArquivoAoControleEVoltaSemMudar)
{
    // Keeps pointers to the table entries, so the table must outlive this loop. The values are
    // kept because the files are deleted before the comparison.
    std::vector<std::pair<const TConfiguracao *, QVariant>> gravados;
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (dosArquivos(c)) {
            const QVariant v = outroValor(c);
            // A value equal to the default would prove nothing, since a lost key also reads as the
            // default. Secrets are exempt here because they are compared only after being
            // unscrambled.
            ASSERT_FALSE(mesmoValor(v, c.padraoTipado()) && c.regra() != TRegra::Embaralhado)
                << nome(c).toStdString();
            gravar(c, v);
            gravados.emplace_back(&c, v);
        }
    // The pages read the files when they are built, so every value must be on disk before this
    // call.
    montar();
    // Only what the controls hold goes back.
    ASSERT_TRUE(QFile::remove(impressao()));
    ASSERT_TRUE(QFile::remove(programa()));
    ASSERT_TRUE(QFile::remove(certificado()));
    paginas->Salvar();
    for (const auto &[c, v] : gravados) {
        const QVariant depois = lido(*c);
        // Secrets are compared in clear text, so the test does not demand that saving produces the
        // same scrambled form again.
        if (c->regra() == TRegra::Embaralhado) {
            const QString chave = c->loja() == TLoja::Certificado ? ChaveConfig(TChaveConfig::Certificado)
                                  : c->chave == QLatin1String("PROXYPASS") ? ChaveConfig(TChaveConfig::Proxy)
                                                                           : ChaveConfig(TChaveConfig::Sat);
            EXPECT_EQ(Decripta(depois.toString(), chave), Decripta(v.toString(), chave))
                << nome(*c).toStdString();
        } else {
            EXPECT_TRUE(mesmoValor(depois, v))
                << nome(*c).toStdString() << ": " << depois.toString().toStdString() << " / "
                << v.toString().toStdString();
        }
    }
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConfigArquivos, ImpressaoVaziaMostraOsPadroesDeCadaPerfil)
{
    montar();
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbImpFormato"))->currentText(),
              QStringLiteral("1 = IMPRIMIR EM FOLHA COMUM"));
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbImpConsumoCred"))->currentText(),
              QStringLiteral("3 = NÃO IMPRIMIR SALDO"));
    // The six profiles share control names that differ only in the suffix: none for the standard
    // receipt, Coz1 to Coz4 for the kitchens, and NFCe.
    for (const QString &s : {QString(), QStringLiteral("Coz1"), QStringLiteral("Coz2"),
                             QStringLiteral("Coz3"), QStringLiteral("Coz4"), QStringLiteral("NFCe")}) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtCupLargura") + s)->text(), QStringLiteral("76"));
        EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtCupInferior") + s)->text(), QStringLiteral("10"));
        EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupFormato") + s)->currentText(),
                  QStringLiteral("3 = FORMATO WINDOWS MÉDIO"));
        if (s != QLatin1String("NFCe")) {
            EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupCorte") + s)->currentIndex(), -1);
            EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupCorte") + s)->currentText(), QString());
        }
        if (s.startsWith(QLatin1String("Coz"))) {
            EXPECT_FALSE(ctl<QCheckBox>(QStringLiteral("CkCup") + s)->isChecked());
        }
    }
    // The fiscal profile has no cut or port control at all, which is why the loop skips the cut
    // for it.
    EXPECT_EQ(paginas->Controle(QStringLiteral("CbCupCorteNFCe")), nullptr);
    EXPECT_EQ(paginas->Controle(QStringLiteral("EdtCupPortaNFCe")), nullptr);
    const QStringList naoImprime{QStringLiteral("CbImpCancelaComanda"), QStringLiteral("CbImpCancelaProd"),
                                 QStringLiteral("CbImpConsumoProd"), QStringLiteral("CbImpEtiquProd")};
    // Counts the confirmation settings: of the 19, the four listed above start as not printing and
    // the other 15 start as asking.
    int confirmacoes = 0;
    for (const TConfiguracao &c : vxconfig::Configuracoes())
        if (c.secao == QLatin1String("RELATORIOS")) {
            ++confirmacoes;
            EXPECT_EQ(ctl<QComboBox>(c.controle)->currentText(),
                      naoImprime.contains(c.controle) ? QStringLiteral("2 - NÃO IMPRIMIR")
                                                      : QStringLiteral("0 - SOLICITAR IMPRESSÃO"))
                << c.controle.toStdString();
        }
    EXPECT_EQ(confirmacoes, 19);
}

TEST_F(ConfigArquivos, ValoresDasListasMarcasECorte)
{
    // A stored 1 chooses "NENHUM"; the fiscal profile's 2 is its first line.
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_PADRAO"), QStringLiteral("CORTE"), 1);
    // This list does not begin at 1, so the stored 2 has to select the line by its own number.
    // Taken as a position it would choose another line.
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_FISCAL"), QStringLiteral("FORMATO"), 2);
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_COZINHA1"), QStringLiteral("FORMATO"), 9);
    montar();
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupCorte"))->currentText(), QStringLiteral("NENHUM"));
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupFormatoNFCe"))->currentText(),
              QStringLiteral("2 = FORMATO WINDOWS GRANDE"));
    // Outside the list: no line chosen.
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupFormatoCoz1"))->currentIndex(), -1);
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("RGAmbiente"))->currentText(), QStringLiteral("1. PRODUÇÃO"));
    EXPECT_TRUE(mesmoValor(paginas->ValorDoControle(config(QStringLiteral("EdtSATVersao"))), 0.08));

    // The cut is stored as the position plus one: no line (-1) is saved as 0, and position 6 as 7.
    ctl<QComboBox>(QStringLiteral("CbCupCorte"))->setCurrentIndex(-1);
    ctl<QComboBox>(QStringLiteral("CbCupCorteCoz3"))->setCurrentIndex(6);
    // This mark is stored inverted: checked writes ATIVA=0, and the untouched first kitchen writes
    // 1. The page-break mark below is stored directly, so unchecked writes 0.
    ctl<QCheckBox>(QStringLiteral("CkCupCoz2"))->setChecked(true);
    ctl<QCheckBox>(QStringLiteral("CkQuebraPCoz4"))->setChecked(false);
    ctl<QComboBox>(QStringLiteral("CbImpOrdemProdCupom"))->setCurrentIndex(1);
    paginas->Salvar();
    // The fallback is an empty text, so a key that was not written cannot pass for a stored 0.
    auto ler = [this](const char *secao, const char *chave) {
        return LoadConfigFile(impressao(), QString::fromLatin1(secao), QString::fromLatin1(chave), QString())
            .toString();
    };
    EXPECT_EQ(ler("CUPOM_PADRAO", "CORTE"), QStringLiteral("0"));
    EXPECT_EQ(ler("CUPOM_COZINHA3", "CORTE"), QStringLiteral("7"));
    // The 9 written above matched no line, and a list of this kind without a choice is saved as 0.
    EXPECT_EQ(ler("CUPOM_COZINHA1", "FORMATO"), QStringLiteral("0"));
    EXPECT_EQ(ler("CUPOM_FISCAL", "FORMATO"), QStringLiteral("2"));
    EXPECT_EQ(ler("CUPOM_COZINHA2", "ATIVA"), QStringLiteral("0"));
    EXPECT_EQ(ler("CUPOM_COZINHA1", "ATIVA"), QStringLiteral("1"));
    EXPECT_EQ(ler("CUPOM_COZINHA4", "QUEBRAPAGINA"), QStringLiteral("0"));
    EXPECT_EQ(ler("CUPOM_PADRAO", "QUEBRAPAGINA"), QStringLiteral("1"));
    EXPECT_EQ(ler("GERAL", "ORDEMCUPOM"), QStringLiteral("1"));
    EXPECT_EQ(
        LoadConfigFile(programa(), QStringLiteral("NFE"), QStringLiteral("AMBIENTE"), QString()).toString(),
        QStringLiteral("0"));
    EXPECT_EQ(LoadConfigFile(programa(), QStringLiteral("SAT"), QStringLiteral("VERSAO"), 0.0).toDouble(),
              0.08);
}

TEST_F(ConfigArquivos, TextoQueNaoENumeroLeOPadrao)
{
    // The text is a digit followed by the letter O. It is rejected as a whole and not read as 8,
    // so the default width of 76 appears.
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_COZINHA2"), QStringLiteral("LARGURA"),
                   QStringLiteral("8O"));
    SaveConfigFile(impressao(), QStringLiteral("GERAL"), QStringLiteral("FORMACREDITO"), QStringLiteral("x"));
    SaveConfig(QStringLiteral("NFE_CONEXAO"), QStringLiteral("TENTATIVAS"), QStringLiteral("cinco"));
    SaveConfig(QStringLiteral("SAT"), QStringLiteral("VERSAO"), QStringLiteral("v1"));
    montar();
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtCupLarguraCoz2"))->text(), QStringLiteral("76"));
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbImpConsumoCred"))->currentText(),
              QStringLiteral("3 = NÃO IMPRIMIR SALDO"));
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtConTentativas"))->text(), QStringLiteral("5"));
    EXPECT_TRUE(mesmoValor(paginas->ValorDoControle(config(QStringLiteral("EdtSATVersao"))), 0.08));
    // The width edit takes digits only.
    auto *largura = ctl<QLineEdit>(QStringLiteral("EdtCupLargura"));
    largura->clear();
    // The letter is dropped while the digits on either side of it are accepted, which leaves 80.
    QTest::keyClicks(largura, QStringLiteral("8a0"));
    EXPECT_EQ(largura->text(), QStringLiteral("80"));
}

TEST_F(ConfigArquivos, PrinterNameChoosesExactlyThatPrinterAndBoletoPrinterIsAPosition)
{
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_PADRAO"), QStringLiteral("IMPRESSORA"),
                   QStringLiteral("Balcao"));
    // Differs from the listed "Balcao" only in case and must choose nothing, because names are
    // matched exactly.
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_FISCAL"), QStringLiteral("IMPRESSORA"),
                   QStringLiteral("balcao"));
    SaveConfigFile(impressao(), QStringLiteral("CUPOM_COZINHA1"), QStringLiteral("IMPRESSORA"),
                   QStringLiteral("Sumiu"));
    // This key holds a position from 0, so 1 means the second of the two printers.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("IMPRESSORABOLETO"), 1);
    montar();
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupImpressoras"))->count(), 2);
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupImpressoras"))->currentText(), QStringLiteral("Balcao"));
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupImpressorasNFCe"))->currentIndex(), -1);
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbCupImpressorasCoz1"))->currentIndex(), -1);
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbBoletoImp"))->currentText(), QStringLiteral("Balcao"));
    // A name that chose no line is not kept: "Sumiu" is replaced by an empty text, while the slip
    // printer's position goes back as 1.
    paginas->Salvar();
    EXPECT_EQ(
        LoadConfigFile(impressao(), QStringLiteral("CUPOM_COZINHA1"), QStringLiteral("IMPRESSORA"), QString())
            .toString(),
        QString());
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("IMPRESSORABOLETO"), 0).toInt(), 1);
}

TEST_F(ConfigArquivos, LibraryPositionGoesBackUnchangedWhileTheSatLibraryListsNone)
{
    // The list of libraries comes from this entry point. It has to be gone before the pages are
    // built, so that the combo box stays empty.
    entrypoints::Unregister(QStringLiteral("SATRADU_XmlSignLibList"));
    SaveConfig(QStringLiteral("SAT"), QStringLiteral("LIBVALIDA"), 4);
    montar();
    EXPECT_EQ(ctl<QComboBox>(QStringLiteral("CbSatLibValida"))->count(), 0);
    // An empty combo box has no position but -1, so the 4 can only survive if the page remembers
    // the value it read.
    paginas->Salvar();
    EXPECT_EQ(LoadConfig(QStringLiteral("SAT"), QStringLiteral("LIBVALIDA"), 0).toInt(), 4);
    // Hidden and disabled controls are there, holding what was read.
    EXPECT_TRUE(paginas->Controle(QStringLiteral("CkPedeCPFPDV"))->isHidden());
    EXPECT_TRUE(paginas->Controle(QStringLiteral("CkMostraStatusNet"))->isHidden());
    for (const char *n : {"EdtSATProxyIP", "EdtSATProxyPorta", "EdtSATProxyUsuario", "EdtSATProxySenha"})
        EXPECT_FALSE(paginas->Controle(QString::fromLatin1(n))->isEnabled()) << n;
}

// Returns empty bytes when the file cannot be opened, so to the caller an unreadable file looks
// the same as an empty one.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The expected file under tests/fixtures/settings; rewritten only on request.
QString conferir(const QString &nome, const QByteArray &obtido)
{
    const QString esperado = testutil::sourcePath(QStringLiteral("tests/fixtures/settings/") + nome);
    // Only the value 1 rewrites the expected file. In that mode nothing is compared, and the empty
    // result that callers take as agreement is returned.
    if (qEnvironmentVariableIntValue("VX_REGRAVAR_ESPERADOS") == 1) {
        QFile f(esperado);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write ") + esperado;
        f.write(obtido);
        return {};
    }
    if (!QFile::exists(esperado))
        return QStringLiteral("missing ") + esperado;
    // The comparison is byte for byte, so line endings, encoding and key order count too.
    return lerArquivo(esperado) == obtido ? QString() : QStringLiteral("differs from ") + esperado;
}

TEST_F(ConfigArquivos, PadroesGravadosSaoOsArquivosEsperados)
{
    montar();
    paginas->Salvar();
    EXPECT_EQ(conferir(QStringLiteral("impressao.ini"), lerArquivo(impressao())), QString());
    // The folder default depends on where the program lives.
    QByteArray ini = lerArquivo(programa());
    // The test folder's path is replaced by a fixed marker, since it would otherwise make the
    // expected file fit only one run.
    ini.replace(QDir(pasta.path()).absolutePath().toUtf8(), "<pasta>");
    EXPECT_EQ(conferir(QStringLiteral("tervalo.ini"), ini), QString());
    EXPECT_EQ(conferir(QStringLiteral("NFEEXT.INI"), lerArquivo(certificado())), QString());
}

TEST_F(ConfigArquivos, SegredosEmbaralhadosNaoAparecemEVoltamPelaChave)
{
    montar();
    // Pairs each password edit with the key its text must be scrambled with, so a secret stored
    // under the wrong key fails to come back.
    const std::vector<std::pair<const char *, TChaveConfig>> senhas{
        {"EdtSATCodigoAtiva", TChaveConfig::Sat},
        {"EdtSATWifiSenha", TChaveConfig::Sat},
        {"EdtSATPPPoESenha", TChaveConfig::Sat},
        {"EdtProxyPass", TChaveConfig::Proxy},
        {"EdtCertificadoSenha", TChaveConfig::Certificado}};
    for (const auto &[controle, chave] : senhas) {
        auto *ed = ctl<QLineEdit>(QString::fromLatin1(controle));
        EXPECT_EQ(ed->echoMode(), QLineEdit::Password) << controle;
        // All secrets begin with the same prefix, so one search for it in the files below finds
        // any of them in clear.
        ed->setText(QStringLiteral("Segredo-") + QString::fromLatin1(controle));
    }
    paginas->Salvar();
    for (const auto &[controle, chave] : senhas) {
        const TConfiguracao &c = config(QString::fromLatin1(controle));
        const QString guardado = lido(c).toString();
        EXPECT_FALSE(guardado.isEmpty());
        EXPECT_EQ(Decripta(guardado, ChaveConfig(chave)),
                  QStringLiteral("Segredo-") + QString::fromLatin1(controle));
    }
    // No file of the folder (INI files, logs) holds a clear secret.
    QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        EXPECT_FALSE(lerArquivo(f).contains("Segredo-")) << f.toStdString();
    }
    const auto soDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // These are the two files that hold the secrets. Group and others must have no read or write
    // access, while the owner keeps both.
    for (const QString &f : {programa(), certificado()}) {
        const auto p = QFile::permissions(f);
        EXPECT_TRUE((p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                          QFileDevice::WriteOther)) == 0)
            << f.toStdString();
        EXPECT_TRUE((p & soDono) == soDono) << f.toStdString();
    }
    // Read again, the edits show the clear texts (masked).
    montar();
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtProxyPass"))->text(), QStringLiteral("Segredo-EdtProxyPass"));
}

TEST_F(ConfigArquivos, ChaveConfiguradaValeParaQuemLeEQuemGrava)
{
    // Checked before any key is configured, so these are the lengths of the built-in keys. Only
    // the lengths are compared here.
    EXPECT_EQ(ChaveConfig(TChaveConfig::Sat).size(), 13);
    EXPECT_EQ(ChaveConfig(TChaveConfig::Proxy).size(), 5);
    EXPECT_EQ(ChaveConfig(TChaveConfig::Certificado).size(), 13);
    EXPECT_EQ(ChaveConfig(TChaveConfig::Nfse).size(), 11);
    // Has to be stored before the page saves, because the configured key replaces the built-in
    // one.
    SaveConfig(QStringLiteral("CHAVES"), QStringLiteral("SAT"), QStringLiteral("OUTRA-CHAVE-1"));
    montar();
    ctl<QLineEdit>(QStringLiteral("EdtSATCodigoAtiva"))->setText(QStringLiteral("123456"));
    paginas->Salvar();
    const QString guardado =
        LoadConfig(QStringLiteral("SAT"), QStringLiteral("CODIGOATIVA"), QString()).toString();
    // Unscrambling with the literal key, and not through ChaveConfig, shows that the configured
    // key was really used for writing.
    EXPECT_EQ(Decripta(guardado, QStringLiteral("OUTRA-CHAVE-1")), QStringLiteral("123456"));
    // A stored text that is no scrambled form stays as it is.
    SaveConfig(QStringLiteral("SAT"), QStringLiteral("WIFI_SENHA"), QStringLiteral("zz"));
    montar();
    // The edit appears empty for such a text. Saving it untouched must not take that for an erased
    // password, so the stored "zz" has to remain.
    EXPECT_EQ(ctl<QLineEdit>(QStringLiteral("EdtSATWifiSenha"))->text(), QString());
    paginas->Salvar();
    EXPECT_EQ(LoadConfig(QStringLiteral("SAT"), QStringLiteral("WIFI_SENHA"), QString()).toString(),
              QStringLiteral("zz"));
}

TEST_F(ConfigArquivos, ArquivoQueNaoPodeSerGravadoDaOErroDoAcessoUmaVez)
{
    // The file must already exist, so that it can be made read-only and its contents compared
    // afterwards.
    SaveConfigFile(impressao(), QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 2);
    montar();
    const QByteArray antes = lerArquivo(impressao());
    // Removes write access for everyone, the owner included. The superuser is not bound by these
    // bits on Unix, so the test needs an ordinary account.
    QFile::setPermissions(impressao(),
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    ctl<QComboBox>(QStringLiteral("CbImpFormato"))->setCurrentIndex(2);
    paginas->Salvar();
    // Many keys go to this file, yet the failure has to be reported once and not for each key.
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mensagens.front().startsWith(QStringLiteral("Erro: Erro ao gravar arquivo ") + impressao()))
        << mensagens.front().toStdString();
    EXPECT_EQ(lerArquivo(impressao()), antes);
    // The other stores were written.
    EXPECT_TRUE(QFile::exists(programa()));
    EXPECT_TRUE(QFile::exists(certificado()));
}

} // namespace
