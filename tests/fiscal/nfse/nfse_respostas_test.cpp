// The readers of the providers' answers (batch reception, batch situation,
// view link, session opening): every hand-made answer of
// tests/fixtures/nfse/respostas read with the provider of its family and
// compared field by field, the ABRASF answers against their schema, the
// edges of each family, and broken answers that must give a result or the
// library's error.
#include "dateutils.h"
#include "exceptions.h"
#include "nfseabrirsessaoresposta.h"
#include "nfsecodigos.h"
#include "nfseconssitloterpsresposta.h"
#include "nfseconsurlresposta.h"
#include "nfseenvloterpsresposta.h"
#include "radudfexslibxml2.h"
#include "respostas_fixturas.h"
#include "testutil.h"

#include <QElapsedTimer>
#include <QMap>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

// The moment the readers that stamp the reception with the clock write.
const QDateTime kAgora(QDate(2026, 1, 2), QTime(3, 4, 5));

QString visivel(QString t)
{
    return t.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

QString data(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QString();
}

QString chave(const TChaveNFeRPS &c)
{
    return QStringList{c.InscricaoPrestador, c.NumeroNFe, c.CodigoVerificacao, c.Link,
                       c.NumeroRPS,          c.SerieRPS}
        .join(QLatin1Char('/'));
}

// A record as lines "name=value", the empty ones left out; a message as
// "msg=Codigo|Mensagem|Correcao" followed by the RPS, key, access key and
// situation it names, when it names them.
void linha(QStringList &l, const char *nome, const QString &valor)
{
    if (!valor.isEmpty())
        l << QString::fromLatin1(nome) + QLatin1Char('=') + visivel(valor);
}

void mensagens(QStringList &l, const TMsgRetornoCollection &msgs)
{
    for (const TMsgRetornoCollectionItem &m : msgs) {
        QString t = QStringLiteral("msg=") +
                    visivel(QStringList{m.Codigo, m.Mensagem, m.Correcao}.join(QLatin1Char('|')));
        if (!m.IdentificacaoRps.Numero.isEmpty() || !m.IdentificacaoRps.Serie.isEmpty())
            t += QStringLiteral("|rps=%1/%2/%3")
                     .arg(m.IdentificacaoRps.Numero, m.IdentificacaoRps.Serie,
                          TipoRPSToStr(m.IdentificacaoRps.Tipo));
        if (chave(m.ChaveNFeRPS) != QLatin1String("/////"))
            t += QStringLiteral("|chave=") + chave(m.ChaveNFeRPS);
        if (!m.ChaveAcessoNFSe.isEmpty())
            t += QStringLiteral("|nfse=") + m.ChaveAcessoNFSe;
        if (!m.Situacao.isEmpty())
            t += QStringLiteral("|sit=") + m.Situacao;
        l << t;
    }
}

void informacoes(QStringList &l, const TInformacoesLote &i)
{
    if (i.NumeroLote.isEmpty() && i.CpfCnpj.isEmpty())
        return;
    l << QStringLiteral("info=%1/%2/%3/%4/%5/%6/%7")
             .arg(i.NumeroLote, i.InscricaoPrestador, i.CpfCnpj, data(i.DataEnvioLote))
             .arg(i.QtdNotasProcessadas)
             .arg(i.TempoProcessamento)
             .arg(i.ValorTotalServicos.toDouble());
}

QString resumo(const TretEnvLote &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    const TInfRec &i = r.InfRec;
    linha(l, "lote", i.NumeroLote);
    linha(l, "protocolo", i.Protocolo);
    linha(l, "data", data(i.DataRecebimento));
    linha(l, "sucesso", i.Sucesso);
    informacoes(l, i.InformacoesLote);
    for (const TChaveNFeRPSCollectionItem &c : i.ListaChaveNFeRPS)
        l << QStringLiteral("chave=") + chave(c.ChaveNFeRPS);
    mensagens(l, i.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

QString resumo(const TretSitLote &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    const TInfSit &i = r.InfSit;
    linha(l, "lote", i.NumeroLote);
    linha(l, "situacao", i.Situacao);
    linha(l, "sucesso", i.Sucesso);
    informacoes(l, i.InformacoesLote);
    mensagens(l, i.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

QString resumo(const TretURL &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    linha(l, "url", r.InfURL.UrlVisualizacao);
    return l.join(QLatin1Char('\n'));
}

QString resumo(const TretAbrirSessao &r, bool ok)
{
    QStringList l{ok ? QStringLiteral("true") : QStringLiteral("false")};
    linha(l, "hash", r.InfAbrirSessao.HashIdentificador);
    mensagens(l, r.InfAbrirSessao.MsgRetorno);
    return l.join(QLatin1Char('\n'));
}

template <typename R> QString ler(const QString &texto, TnfseProvedor provedor)
{
    rtl::TestClock relogio(kAgora);
    R r;
    r.Provedor = provedor;
    r.Leitor.Arquivo = texto;
    const bool ok = r.LerXml();
    return resumo(r, ok);
}

// Every file of a reader's folder has its row and every row its file; each
// file, read with its family's provider, gives the row's record.
template <typename R> void conferirFixturas(const char *leitor, const QMap<QString, QString> &esperados)
{
    const QString pasta = QString::fromLatin1(leitor);
    const QStringList arquivos = respostas::Fixturas(pasta);
    ASSERT_FALSE(arquivos.isEmpty()) << leitor;
    EXPECT_EQ(s(QStringList(esperados.keys()).join(QLatin1Char(' '))), s(arquivos.join(QLatin1Char(' '))));
    for (const QString &arquivo : arquivos) {
        const auto provedor = respostas::ProvedorDaFixtura(arquivo, R::ProvedoresConhecidos());
        ASSERT_TRUE(provedor.has_value()) << s(arquivo) << ": no provider of this reader is named so";
        EXPECT_EQ(s(esperados.value(arquivo)),
                  s(ler<R>(respostas::TextoDaFixtura(pasta, arquivo), *provedor)))
            << s(pasta + QLatin1Char('/') + arquivo) << " read as " << s(NomeEnumeradoNFSe(*provedor));
    }
}

QString linhas(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *x : l)
        r << QString::fromUtf8(x);
    return r.join(QLatin1Char('\n'));
}

TEST(NFSeRespostas, FixturasDeRecepcaoDeLote)
{
    const QString agora = QStringLiteral("data=") + data(kAgora);
    const QByteArray a = agora.toUtf8();
    conferirFixturas<TretEnvLote>(
        "envloterps",
        {
            {"abrasf-aceito.xml",
             linhas({"true", "lote=41", "protocolo=8F3A2B1C9D", "data=2019-03-05T10:20:30"})},
            {"abrasf-data-curta.xml",
             linhas({"true", "lote=42", "protocolo=77001", "data=2019-03-05T00:00:00"})},
            {"abrasf-erros-webservice.xml",
             linhas({"true", "msg=WS01|Usuario sem permissao|", "msg=500|Falha interna|Contate o suporte"})},
            {"abrasf-falha-soap11.xml",
             linhas({"true", "msg=soap:Server|Servidor indisponivel|Tente mais tarde"})},
            {"abrasf-falha-soap12.xml",
             linhas({"true", "msg=<Value>env:Receiver</Value>|<Text>Falha ao processar o lote</Text>|Banco "
                             "de dados fora do ar"})},
            {"abrasf-mensagens-falhas.xml",
             linhas({"true", "msg=E4|Assinatura invalida|", "msg=soap:Client|Requisicao invalida|",
                     "msg=<Value>soap12:Sender</Value>|<Text>Mensagem recusada</Text>|"})},
            {"abrasf-mensagens-rps.xml",
             linhas({"true", "msg=E10|RPS ja informado|Informe outro numero|rps=101/A/1",
                     "msg=E11|Data de emissao futura|Corrija a data|rps=102/B/2"})},
            {"abrasf-recusado.xml",
             linhas({"true",
                     "msg=E4|Assinatura do lote invalida|Assine o lote com o certificado do prestador",
                     "msg=E160|Lote sem RPS|"})},
            {"abase-recusado.xml", linhas({"true", "msg=L12|Prestador bloqueado||rps=14/1/1",
                                           "msg=L12|Prestador bloqueado||rps=14/1/1"})},
            {"aeg-recusado.xml",
             linhas({"true", "msg=33|Certificado vencido|", "msg=34|Lote fora do prazo|"})},
            {"assessorpublico-aceito.xml", linhas({"true", "protocolo=4587", a.constData(), "sucesso=Sim"})},
            {"assessorpublico-recusado.xml", linhas({"false", "msg=|Lote com RPS duplicado|"})},
            {"conam-aceito.xml", linhas({"true", "lote=4471", "protocolo=4471", "sucesso=Arquivo Aceito"})},
            {"conam-recusado.xml",
             linhas({"true", "sucesso=Arquivo com erro", "msg=117|Data de emissao invalida|",
                     "msg=208|Valor do servico zerado|"})},
            {"cta-aceito.xml", linhas({"true", "lote=77", "protocolo=77", "data=2019-03-05T10:20:30",
                                       "sucesso=true", "chave=/501/K9L8//40/", "chave=/502/M7N6//41/"})},
            {"cta-recusado.xml", linhas({"true", "sucesso=false", "msg=31|Inscricao municipal inexistente|",
                                         "msg=|Falha na comunicacao com o banco|"})},
            {"el-aceito.xml", linhas({"true", "lote=88", "protocolo=20190305102030",
                                      "data=2019-03-05T10:20:30", "msg=L001|Lote recebido|"})},
            {"el-recusado.xml", linhas({"true", "msg=E042|Numero do lote ja utilizado|",
                                        "msg=E043|Prestador sem autorizacao|"})},
            {"elotech-aceito.xml", linhas({"true", "lote=9", "protocolo=ELT-9", "data=2019-03-05T10:20:30",
                                           "chave=/41190312345678000195000000000031////",
                                           "chave=/41190312345678000195000000000032////"})},
            {"equiplano-aceito.xml",
             linhas({"true", "lote=15", "protocolo=73920", "data=2019-03-05T10:20:30"})},
            {"equiplano-recusado.xml", linhas({"true", "msg=E01|CNPJ invalido|Informe o CNPJ do prestador",
                                               "msg=E07|Lote vazio|", "msg=A02|Data futura|"})},
            {"friburgo-aceito.xml",
             linhas({"true", "lote=60", "protocolo=FRB-000123", "data=2019-03-05T10:20:30"})},
            {"friburgo-recusado.xml", linhas({"true", "lote=61", "data=2019-03-05T10:20:30",
                                              "msg=12|Lote duplicado|Envie um novo lote"})},
            {"geisweb-aceito.xml", linhas({"true", "msg=false|Lote recebido|"})},
            {"geisweb-recusado.xml",
             linhas({"true", "msg=true|CNPJ nao autorizado|", "msg=true|Lote vazio|"})},
            {"giap-aceito.xml", linhas({"true", "protocolo=200", a.constData(), "sucesso=True",
                                        "chave=/4410/GP55AA/https://giap.exemplo.test/nota/4410/81/"})},
            {"giap-recusado.xml", linhas({"false", "sucesso=False", "msg=E1 |Campo invalido| informe o CNPJ",
                                          "msg=E7 ||Aliquota ausente"})},
            {"giap-referencia-invalida.xml", linhas({"false", "protocolo=200", a.constData(), "sucesso=True",
                                                     "chave=/4411/GP56BB//83/", "chave=/////"})},
            {"governa-aceito.xml",
             linhas({"true", "protocolo=0", a.constData(), "sucesso=V", "chave=/1201/X7Y8Z9//31/"})},
            {"governa-recusado.xml",
             linhas({"true", "msg=|RPS 32: valor do servico invalido|", "msg=|RPS 33: tomador sem CNPJ|"})},
            {"infisc-aceito.xml",
             linhas({"true", "lote=301", "protocolo=301", "data=2019-03-05T10:20:30", "sucesso=100"})},
            {"infisc-recusado.xml",
             linhas({"true", "sucesso=200",
                     "msg=12|E12 Lote invalido Error CNPJ 12345678000195 DATA 2019-03-05T10:20:30|"})},
            {"infisc-recusado-error.xml",
             linhas({"true", "sucesso=200", "msg=|Error de schema na tag cLote CNPJ 12345678000195 DATA |"})},
            {"ipm-aceito.xml",
             linhas({"true", "lote=310", "protocolo=A1B2C3D4E5", "data=2019-03-05T10:20:30",
                     "chave=/310/A1B2C3D4E5/https://nfse.exemplo.test/ver?n=310&c=A1B2/310/1"})},
            {"ipm-recusado.xml", linhas({"false", "msg=00129|00129 - Prestador nao habilitado|",
                                         "msg=00044|00044 - Tomador sem endereco|"})},
            {"ipm-usuario.xml", linhas({"false", "msg=00002|Usuário e/ou senha informados são inválidos|"})},
            {"issdigital-recusado.xml", linhas({"true", "msg=E1|Primeira lista|", "msg=E1|Primeira lista|",
                                                "msg=E2|Segunda lista||rps=5/U/3"})},
            {"isscuritiba-falha.xml", linhas({"true"})},
            {"issdsf-aceito.xml",
             linhas({"true", "lote=2711", "protocolo=2711", "data=2019-03-05T10:20:30", "sucesso=true",
                     "msg=203|Aliquota informada difere da cadastrada|"})},
            {"issdsf-enviar-return.xml",
             linhas({"true", "msg=|<enviarReturn>Lote rejeitado: XML mal formado</enviarReturn>|"})},
            {"issdsf-recusado.xml",
             linhas({"true", "sucesso=false", "msg=1|Assinatura invalida|", "msg=22|RPS ja enviado|"})},
            {"nfsebrasil-aceito.xml",
             linhas({"true", "lote=12", "protocolo=AB12CD", "sucesso=true", "msg=|RPS 1 recebido\\r|"})},
            {"nfsebrasil-recusado.xml",
             linhas({"true", "lote=13", "sucesso=false", "msg=|Valor do servico invalido\\r|",
                     "msg=|Tomador sem endereco\\r|"})},
            {"siat-aceito.xml",
             linhas({"true", "lote=19", "protocolo=19", "data=2019-03-05T10:20:30", "sucesso=true"})},
            {"siat-recusado.xml", linhas({"true", "msg=||", "msg=|Servico indisponivel|"})},
            {"sigiss-aceito.xml",
             linhas({"true", "protocolo=3021", a.constData(), "sucesso=1", "msg=0|Nota gerada|"})},
            {"sigiss-recusado.xml",
             linhas({"true", "sucesso=0", "msg=12|Tomador invalido|", "msg=19|Aliquota invalida|"})},
            {"smarapd-aceito.xml", linhas({"true", "protocolo=99881", "data=2019-03-05T00:00:00"})},
            {"smarapd-recusado.xml", linhas({"true", "msg=|<recibo><codrecibo></codrecibo><Erro>Inscricao "
                                                     "municipal nao cadastrada</Erro></recibo>\\n|"})},
            {"sp-aceito.xml",
             linhas({"true", "lote=5512", "protocolo=5512", "data=2019-03-05T10:20:30", "sucesso=true",
                     "info=5512/39616924/12345678000195/2019-03-05T10:20:30/3/2/1500.5",
                     "chave=39616924/101/AB12CD34//7/A", "chave=39616924/102/EF56GH78//8/A",
                     "chave=39616924/103/IJ90KL12//9/A",
                     "msg=224|Aliquota divergente||chave=39616924//EF56GH78///"})},
            {"sp-recusado.xml", linhas({"true", "lote=0", "data=2019-03-05T10:20:30", "sucesso=false",
                                        "info=0/39616924/12345678909/2019-03-05T10:20:30/0/0/0",
                                        "msg=1057|RPS ja convertido em NFS-e||chave=39616924////7/A"})},
        });
}

TEST(NFSeRespostas, FixturasDeSituacaoDoLote)
{
    conferirFixturas<TretSitLote>(
        "conssitloterps",
        {
            {"abrasf-aguardando.xml", linhas({"true", "situacao=2", "msg=E92|Lote ainda em processamento|"})},
            {"abrasf-consultarlote.xml",
             linhas({"true", "lote=13", "situacao=Erro", "msg=E23|Tomador sem endereco||rps=55/B/2"})},
            {"abrasf-erro.xml", linhas({"true", "situacao=Erro", "msg=E10|RPS ja informado|"})},
            {"abrasf-falha-soap11.xml",
             linhas({"true", "situacao=Erro", "msg=soap:Server|Servidor indisponivel|"})},
            {"abrasf-falha-soap12.xml", linhas({"true", "situacao=Erro", "msg=||"})},
            {"abrasf-processado.xml", linhas({"true", "lote=12", "situacao=4"})},
            {"abrasf-recusado.xml",
             linhas({"true", "situacao=2", "msg=E10|RPS ja informado|Informe outro numero",
                     "msg=E92|Lote ainda em processamento|"})},
            {"assessorpublico-processado.xml", linhas({"true", "lote=700"})},
            {"assessorpublico-recusado.xml",
             linhas({"true", "lote=701", "msg=RPS 5|Valor invalido|",
                     "msg=RPS 6|Item inexistente<STATUS>Corrija o item</STATUS>|Corrija o item", "msg=||"})},
            {"conam-processado.xml", linhas({"true", "lote=4471", "situacao=5", "sucesso=Arquivo Aceito"})},
            {"conam-recusado.xml",
             linhas({"true", "situacao=3", "sucesso=Arquivo com erro", "msg=117|Data de emissao invalida|"})},
            {"el-processado.xml", linhas({"true", "lote=88", "situacao=4"})},
            {"el-recusado.xml", linhas({"true", "lote=89", "situacao=3", "msg=E042|Lote com erro|"})},
            {"equiplano-processado.xml", linhas({"true", "lote=15", "situacao=1"})},
            {"equiplano-recusado.xml",
             linhas({"true", "lote=16", "situacao=2", "msg=E05|Lote com erros|Consulte o lote",
                     "msg=A01|Lote antigo|"})},
            {"infisc-aguardando.xml", linhas({"true", "lote=302", "situacao=1"})},
            {"infisc-processado.xml",
             linhas({"true", "lote=301", "situacao=2",
                     "msg=|Nota autorizada||nfse=4319031234567800019500100000000011|sit=100",
                     "msg=33|E33 Aliquota Error||nfse=4319031234567800019500100000000011|sit=100",
                     "msg=|Nota autorizada||nfse=4319031234567800019500100000000012|sit=100",
                     "msg=33|E33 Aliquota Error||nfse=4319031234567800019500100000000012|sit=100"})},
            {"infisc-recusado.xml",
             linhas({"true", "lote=303", "situacao=3", "msg=12|E12 Lote invalido Error||sit=200"})},
            {"issdsf-resposta.xml", linhas({"false"})},
            {"nfsebrasil-resposta.xml", linhas({"false"})},
            {"siat-resposta.xml", linhas({"false"})},
            {"sp-processado.xml", linhas({"true", "situacao=4", "sucesso=true",
                                          "info=5512/39616924/12345678000195/2019-03-05T10:20:30/3/2/1500.5",
                                          "msg=224|Aliquota divergente||chave=39616924/102/EF56GH78///"})},
            {"sp-recusado.xml",
             linhas({"true", "situacao=2", "sucesso=false", "msg=1210|Lote nao encontrado|"})},
        });
}

TEST(NFSeRespostas, FixturasDoLinkEDaSessao)
{
    conferirFixturas<TretURL>(
        "consurl",
        {
            {"abrasf-resposta.xml", linhas({"true", "url=https://nfse.exemplo.test/ver?n=31&cv=AB12"})},
            {"abrasf-result.xml", linhas({"true", "url=https://nfse.exemplo.test/nota/32"})},
            {"abrasf-sem-raiz.xml", linhas({"true"})},
        });
    conferirFixturas<TretAbrirSessao>(
        "abrirsessao", {
                           {"el-aceito.xml", linhas({"true", "hash=9F8E7D6C5B4A"})},
                           {"el-recusado.xml", linhas({"true", "msg=L001|texto|", "msg=L002|outro|"})},
                       });
    // Only the EL provider opens sessions: any other reads nothing.
    for (TnfseProvedor p : {proNenhum, proGINFES, proELv2, proIssCuritiba})
        EXPECT_EQ("false",
                  s(ler<TretAbrirSessao>(respostas::TextoDaFixtura(QStringLiteral("abrirsessao"),
                                                                   QStringLiteral("el-recusado.xml")),
                                         p)))
            << s(NomeEnumeradoNFSe(p));
}

TEST(NFSeRespostas, RespostasABRASFValidamNoEsquemaDaVersao)
{
    const QString esquema = testutil::sourcePath(QStringLiteral("schemas/nfse/abrasf-1.00/nfse.xsd"));
    int validadas = 0;
    for (const char *leitor : {"envloterps", "conssitloterps"})
        for (const QString &arquivo : respostas::Fixturas(QString::fromLatin1(leitor))) {
            QString texto = respostas::TextoDaFixtura(QString::fromLatin1(leitor), arquivo);
            if (!arquivo.startsWith(QLatin1String("abrasf-")) ||
                !texto.contains(QLatin1String("xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"")))
                continue;
            texto.remove(0, texto.indexOf(QLatin1Char('\n')) + 1); // the declaration
            dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
            dfexml::ErroXml erro;
            EXPECT_TRUE(dfexml::ValidarComSchema(texto, esquema, falha, erro))
                << leitor << "/" << s(arquivo) << ": " << s(erro.mensagem);
            ++validadas;
        }
    EXPECT_EQ(validadas, 6);
}

TEST(NFSeRespostas, DataInvalidaDaFalseEGuardaOQueFoiLido)
{
    // The family reader stops at the date it cannot read; the faults are still read.
    EXPECT_EQ(s(linhas({"false", "lote=43", "protocolo=P43", "msg=soap:Server|Falhou|"})),
              s(ler<TretEnvLote>(
                  QStringLiteral("<Envelope><EnviarLoteRpsResposta><NumeroLote>43</NumeroLote><Protocolo>P43"
                                 "</Protocolo><DataRecebimento>2019-13-45T99:00:00</DataRecebimento>"
                                 "</EnviarLoteRpsResposta><Fault><faultcode>soap:Server</faultcode>"
                                 "<faultstring>Falhou</faultstring></Fault></Envelope>"),
                  proGINFES)));
    EXPECT_EQ(s(linhas({"false", "situacao=4", "sucesso=true"})),
              s(ler<TretSitLote>(
                  QStringLiteral("<RetornoInformacoesLote><Cabecalho><Sucesso>true</Sucesso><InformacoesLote>"
                                 "<DataEnvioLote>ontem</DataEnvioLote></InformacoesLote></Cabecalho>"
                                 "</RetornoInformacoesLote>"),
                  proSP)));
    // A fault that cannot be read reaches the caller as the library's error.
    TretEnvLote r;
    r.Leitor.Arquivo = QStringLiteral("<Fault><faultcode>&#1;</faultcode></Fault>");
    EXPECT_THROW(r.LerXml(), rtl::Exception);
}

TEST(NFSeRespostas, CadaRespostaComecaComNiveisVazios)
{
    // Levels left over from another answer would make the message list be
    // looked for inside that answer's blocks.
    const QString texto =
        respostas::TextoDaFixtura(QStringLiteral("envloterps"), QStringLiteral("abrasf-recusado.xml"));
    TretEnvLote r;
    r.Leitor.Niveis[1] = QStringLiteral("<Antigo><ListaMensagemRetorno><MensagemRetorno><Codigo>X1</Codigo>"
                                        "</MensagemRetorno></ListaMensagemRetorno></Antigo>");
    r.Leitor.Arquivo = texto;
    EXPECT_EQ(s(ler<TretEnvLote>(texto, proNenhum)), s(resumo(r, r.LerXml())));
}

TEST(NFSeRespostas, SituacaoABRASFPelasMensagens)
{
    struct Caso
    {
        const char *codigos; // Codigo of each message, "," between them
        const char *situacao;
    };
    for (const Caso &c :
         {Caso{"", "4"}, Caso{"E92", "2"}, Caso{"E10", "Erro"}, Caso{"E10,E92", "2"}, Caso{"E92,E10", "Erro"},
          Caso{" ", "4"}, Caso{"E10, ", "Erro"}, Caso{" E92 ", "2"}}) {
        QString lista;
        for (const QString &codigo :
             QString::fromLatin1(c.codigos).split(QLatin1Char(','), Qt::SkipEmptyParts))
            lista +=
                QStringLiteral("<MensagemRetorno><Codigo>%1</Codigo><Mensagem>m</Mensagem></MensagemRetorno>")
                    .arg(codigo);
        TretSitLote r;
        r.Leitor.Arquivo =
            QStringLiteral(
                "<ConsultarSituacaoLoteRpsResposta><NumeroLote>12</NumeroLote><Situacao>4</Situacao>"
                "<ListaMensagemRetorno>%1</ListaMensagemRetorno></ConsultarSituacaoLoteRpsResposta>")
                .arg(lista);
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(s(r.InfSit.Situacao), c.situacao) << "codes \"" << c.codigos << "\"";
    }
}

TEST(NFSeRespostas, SituacaoSPPeloSucesso)
{
    for (const auto &[sucesso, situacao] :
         {std::pair{"false", "2"}, {"true", "4"}, {"False", "4"}, {"", "4"}}) {
        TretSitLote r;
        r.Provedor = proNotaBlu;
        r.Leitor.Arquivo =
            QStringLiteral("<RetornoInformacoesLote><Cabecalho><Sucesso>%1</Sucesso></Cabecalho>"
                           "</RetornoInformacoesLote>")
                .arg(QString::fromLatin1(sucesso));
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(s(r.InfSit.Situacao), situacao) << sucesso;
    }
    TretSitLote semRaiz;
    semRaiz.Provedor = proSP;
    semRaiz.Leitor.Arquivo = QStringLiteral("<Cabecalho><Sucesso>true</Sucesso></Cabecalho>");
    EXPECT_FALSE(semRaiz.LerXml());
    EXPECT_TRUE(semRaiz.InfSit.Situacao.isEmpty());
}

TEST(NFSeRespostas, ProtocoloNaoGeradoDoNFSeBrasilEmQualquerCaixa)
{
    for (const auto &[protocolo, esperado] :
         {std::pair{"NAO FOI GERADO NUMERO DE PROTOCOLO PARA ESSA TRANSACAO.", ""},
          {"nao foi gerado numero de protocolo para essa transacao.", ""},
          {"Nao Foi Gerado Numero De Protocolo Para Essa Transacao.", ""},
          {"Nao foi gerado numero de protocolo para essa transacao",
           "Nao foi gerado numero de protocolo para essa transacao"},
          {"123456", "123456"}}) {
        TretEnvLote r;
        r.Provedor = proNFSeBrasil;
        r.Leitor.Arquivo =
            QStringLiteral(
                "<RespostaLoteRps><Sucesso>true</Sucesso><Protocolo>%1</Protocolo></RespostaLoteRps>")
                .arg(QString::fromLatin1(protocolo));
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(s(r.InfRec.Protocolo), esperado) << protocolo;
    }
}

TEST(NFSeRespostas, CodigoDoMotivoInfisc)
{
    for (const auto &[mot, codigo] : {std::pair{"E12 Lote invalido Error", "12"},
                                      {"Error de schema", ""},
                                      {"E12 Lote invalido", ""},
                                      {"E12Error", ""},
                                      {"A1B2 falhou: Error", "12"},
                                      {"", ""},
                                      {"error 7 minusculo", ""}})
        EXPECT_EQ(s(nfseretorno::CodigoDoMotivoInfisc(QString::fromLatin1(mot))), codigo) << mot;
}

TEST(NFSeRespostas, ErroDoSMARAPDSoQuandoDizAlgoAlemDeFalse)
{
    struct Caso
    {
        const char *erro; // the Erro element, written as it comes
        bool mensagem;
    };
    for (const Caso &c :
         {Caso{"<Erro>false</Erro>", false}, Caso{"<Erro>FALSE</Erro>", false},
          Caso{"<Erro>False</Erro>", false}, Caso{"<Erro></Erro>", false}, Caso{"<Erro> </Erro>", false},
          Caso{"", false}, Caso{"<ErroInterno>0</ErroInterno>", false}, Caso{"<Erro>true</Erro>", true},
          Caso{"<Erro>RPS ja enviado</Erro>", true},
          Caso{"<Erro>false</Erro><Erro>Lote vazio</Erro>", true}}) {
        const QString texto =
            QStringLiteral("<recibo><codrecibo>99881</codrecibo><datahora>05/03/2019</datahora>%1</recibo>")
                .arg(QString::fromLatin1(c.erro));
        TretEnvLote r;
        r.Provedor = proSMARAPD;
        r.Leitor.Arquivo = texto;
        EXPECT_TRUE(r.LerXml());
        ASSERT_EQ(r.InfRec.MsgRetorno.Count(), c.mensagem ? 1 : 0) << c.erro;
        if (c.mensagem) {
            EXPECT_EQ(s(r.InfRec.MsgRetorno.GetItem(0)->Mensagem), s(texto));
            EXPECT_TRUE(r.InfRec.Protocolo.isEmpty()) << c.erro;
        } else {
            EXPECT_EQ(s(r.InfRec.Protocolo), "99881") << c.erro;
            EXPECT_EQ(r.InfRec.DataRecebimento, QDateTime(QDate(2019, 3, 5), QTime(0, 0))) << c.erro;
        }
    }
}

// Each fixture cut at every 97th character, with broken character
// references, and the empty text: every reading ends, quickly, with a result
// or the library's error.
template <typename R> void lerQuebradas(const char *leitor)
{
    const QString pasta = QString::fromLatin1(leitor);
    for (const QString &arquivo : respostas::Fixturas(pasta)) {
        const QString texto = respostas::TextoDaFixtura(pasta, arquivo);
        const TnfseProvedor provedor =
            respostas::ProvedorDaFixtura(arquivo, R::ProvedoresConhecidos()).value_or(proNenhum);
        QStringList variantes{QString()};
        for (qsizetype n = 97; n < texto.size(); n += 97)
            variantes << texto.left(n);
        variantes << QString(texto).replace(QLatin1String("</"), QLatin1String("&#1;</"))
                  << QString(texto).replace(QLatin1String("</"), QLatin1String("&#xFFFFFFFFF;</"))
                  << QString(texto).replace(QLatin1Char('>'), QLatin1String(">&"))
                  << QString(texto).replace(QLatin1String("</"), QLatin1String("&amp</"))
                  << texto + QLatin1String("&lt;&#");
        int erros = 0;
        for (const QString &v : variantes) {
            QElapsedTimer t;
            t.start();
            R r;
            r.Provedor = provedor;
            r.Leitor.Arquivo = v;
            try {
                (void)r.LerXml();
            } catch (const rtl::Exception &) {
                ++erros; // the library's own error is part of the contract
            }
            EXPECT_LT(t.elapsed(), 2000) << leitor << "/" << s(arquivo) << " cut at " << v.size();
        }
        EXPECT_LT(erros, variantes.size()) << leitor << "/" << s(arquivo);
    }
}

TEST(NFSeRespostas, RespostasQuebradasNaoDerrubamOLeitor)
{
    lerQuebradas<TretEnvLote>("envloterps");
    lerQuebradas<TretSitLote>("conssitloterps");
    lerQuebradas<TretURL>("consurl");
    lerQuebradas<TretAbrirSessao>("abrirsessao");
}

} // namespace
